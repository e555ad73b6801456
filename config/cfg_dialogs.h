// Config's dialog procedures, one per file; each is handed to the system as wnd_guarded_dialog<proc>.
#pragma once
#include <windows.h>

// Main dialog (IDD_CFG_MAIN): opened when Config is started without a switch.
INT_PTR CALLBACK cfg_main_dialog_proc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
// Plug-in manager (IDD_PLUGINS), "/plugins".
INT_PTR CALLBACK plug_dialog_proc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
// Language (IDD_LANGUAGE), "/language".
INT_PTR CALLBACK lang_dialog_proc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
// File associations (IDD_ASSOC), "/filetypes"; the parameter is 0, "-default" or "-silent".
INT_PTR CALLBACK assoc_dialog_proc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
// The associations list's procedure in front of its own: the tick column and the space bar toggle.
LRESULT CALLBACK assoc_list_subclass_proc(HWND list, UINT msg, WPARAM wp, LPARAM lp);

// Sent to the plug-in and language dialogs: rebuild the list (and the language dialog's radio buttons).
enum { CFG_MSG_RELOAD = WM_APP + 11 };

// Translates a dialog's title and controls when a language is loaded.
void cfg_translate_dialog(HWND dialog);
