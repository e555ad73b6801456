// Config's main dialog, shown when a user starts Config without a switch: it opens the file
// associations, plug-in and language dialogs and the help.
#include <windows.h>

#include "cfg_dialogs.h"
#include "cfg_help.h"
#include "cfg_state.h"
#include "config_res.h"
#include "util_window.h"
#include "wnd_guard.h"
#include "xlat_table.h"
#include "xlat_ui.h"

void cfg_translate_dialog(HWND dialog)
{
    if (!xlat_is_active())
        return;
    xlat_window_text_cb(dialog, 0);
    EnumChildWindows(dialog, xlat_window_text_cb, 0);
}

// Runs one of the other dialogs, owned by the main dialog; after one of them the shell hears of any
// change of associations.
static void cfg_main_open(HWND dialog, int id)
{
    switch (id) {
    case IDC_MAIN_FILETYPES:
        DialogBoxParamW(cfg_instance, MAKEINTRESOURCEW(IDD_ASSOC), dialog, wnd_guarded_dialog<assoc_dialog_proc>, 0);
        cfg_notify_shell();
        break;
    case IDC_MAIN_PLUGINS:
        DialogBoxParamW(cfg_instance, MAKEINTRESOURCEW(IDD_PLUGINS), dialog, wnd_guarded_dialog<plug_dialog_proc>, 0);
        break;
    case IDC_MAIN_LANGUAGE:
        DialogBoxParamW(cfg_instance, MAKEINTRESOURCEW(IDD_LANGUAGE), dialog, wnd_guarded_dialog<lang_dialog_proc>, 0);
        break;
    }
}

INT_PTR CALLBACK cfg_main_dialog_proc(HWND dialog, UINT msg, WPARAM wp, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        cfg_translate_dialog(dialog);
        wnd_center_on(nullptr, dialog);
        return TRUE;
    case WM_HELP:
        help_open_tech_page(dialog);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDC_MAIN_FILETYPES:
        case IDC_MAIN_PLUGINS:
        case IDC_MAIN_LANGUAGE:
            cfg_main_open(dialog, LOWORD(wp));
            return TRUE;
        case IDC_MAIN_HELP:
            help_open_tech_page(dialog);
            return TRUE;
        case IDOK:
        case IDCANCEL:
            EndDialog(dialog, LOWORD(wp));
            return TRUE;
        }
        break;
    }
    return FALSE;
}
