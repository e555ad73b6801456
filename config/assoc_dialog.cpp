// The file associations dialog (IDD_ASSOC), opened by "/filetypes" and the main dialog.
#include <windows.h>

#include "cfg_dialogs.h"
#include "cfg_guard.h"
#include "cfg_state.h"
#include "util_window.h"

static INT_PTR assoc_dialog_body(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowTextW(dialog, L"Kaldris Draw KDS | File Associations");
        cfg_translate_dialog(dialog);
        wnd_center_on(GetParent(dialog), dialog);
        if (lp == CFG_ASSOC_PARAM_SILENT)
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        return lp | 1;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) {
            EndDialog(dialog, LOWORD(wp) == IDOK ? IDOK : 0);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

INT_PTR CALLBACK assoc_dialog_proc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    return cfg_dialog_guarded(assoc_dialog_body, dialog, msg, wp, lp);
}
