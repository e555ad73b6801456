// The progress window shown while the download address goes to the browser; its texts become list lines.
#include "upd_dialogs.h"

#include "util_window.h"
#include "version_res.h"

INT_PTR CALLBACK upd_progress_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG:
        wnd_center_on(GetWindow(dialog, GW_OWNER), dialog);
        SendDlgItemMessageW(dialog, IDC_PROGRESS_LIST, LB_RESETCONTENT, 0, 0);
        return TRUE;
    case WM_SHOWWINDOW:
        SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOSENDCHANGING);
        return FALSE;
    case WM_SETTEXT: {
        // A text sent to the window is a progress line; the caption stays as it is.
        HWND list = GetDlgItem(dialog, IDC_PROGRESS_LIST);
        if (lparam)
            SendMessageW(list, LB_ADDSTRING, 0, lparam);
        LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
        if (count > 0)
            SendMessageW(list, LB_SETCURSEL, (WPARAM)(count - 1), 0);
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wparam) == IDOK)
            EndDialog(dialog, 1);
        else if (LOWORD(wparam) == IDCANCEL)
            EndDialog(dialog, -1);
        return FALSE;
    }
    return FALSE;
}
