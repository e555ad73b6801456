// The language dialog (IDD_LANGUAGE), opened by "/language" and the main dialog.
#include <windows.h>

#include "cfg_dialogs.h"
#include "cfg_guard.h"
#include "util_window.h"

static INT_PTR lang_dialog_body(HWND dialog, UINT msg, WPARAM wp, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowTextW(dialog, L"Kaldris Draw KDS | Language");
        cfg_translate_dialog(dialog);
        wnd_center_on(GetParent(dialog), dialog);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

INT_PTR CALLBACK lang_dialog_proc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    return cfg_dialog_guarded(lang_dialog_body, dialog, msg, wp, lp);
}
