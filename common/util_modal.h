// The one place where the programs show a message box or a common file dialog, with a seam for tests.
#pragma once
#include <windows.h>
#include <commdlg.h>

// The calls behind every message box and file dialog. wnd_modal starts as wnd_modal_system; a test
// replaces members to answer a box or a dialog in-process, and restores the record afterwards.
struct wnd_modal_calls {
    int (*message_box)(HWND owner, const wchar_t *text, const wchar_t *title, UINT flags);
    BOOL (*open_file)(OPENFILENAMEW *ofn);
    BOOL (*save_file)(OPENFILENAMEW *ofn);
    DWORD (*dialog_error)(void); // why the last file dialog gave FALSE; 0 when the user cancelled
};
extern wnd_modal_calls wnd_modal;
// The real calls: MessageBoxW, GetOpenFileNameW, GetSaveFileNameW, CommDlgExtendedError.
extern const wnd_modal_calls wnd_modal_system;

// MessageBoxW through the seam; texts are shown as given (xlat_message_box translates first).
int wnd_message_box(HWND owner, const wchar_t *text, const wchar_t *title, UINT flags);
// GetOpenFileNameW and GetSaveFileNameW through the seam.
BOOL wnd_open_file_dialog(OPENFILENAMEW *ofn);
BOOL wnd_save_file_dialog(OPENFILENAMEW *ofn);
// CommDlgExtendedError through the seam: after a file dialog gave FALSE, 0 when the user cancelled,
// else the dialog's failure (FNERR_BUFFERTOOSMALL: the chosen name did not fit the file buffer).
DWORD wnd_file_dialog_error(void);
