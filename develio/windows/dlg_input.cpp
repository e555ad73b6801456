// The input dialog (resource 123); View > Zoom > Custom ... asks for the zoom level through it.
#include "dlg_input.h"

#include <wchar.h>

#include "app_state.h"
#include "bubble_window.h"
#include "develio_res.h"
#include "util_window.h"
#include "xlat_table.h"
#include "xlat_ui.h"
#include "wnd_guard.h"

enum { ZOOM_TEXT_KEEP = 126, ZOOM_TEXT_TOO_LONG = 125 };

void dlg_input_start_text(const wchar_t *text, wchar_t *out)
{
    size_t n = 0;
    while (n < ZOOM_TEXT_KEEP && text[n])
        out[n] = text[n], ++n;
    out[n] = 0;
    if (n >= ZOOM_TEXT_TOO_LONG)
        out[0] = 0;
}

int dlg_input_zoom(HWND owner, wchar_t *text)
{
    input_request req = {};
    req.title = L"Enter Zoom";
    req.prompt = L"Enter the zoom level (1% - 6400%)";
    dlg_input_start_text(text, req.text);
    INT_PTR r = DialogBoxParamW(app_instance, MAKEINTRESOURCEW(IDD_INPUT), owner, wnd_guarded_dialog<dlg_input_proc>,
                                (LPARAM)&req);
    if (r != 1)
        return 0;
    size_t n = 0;
    while (n < ZOOM_TEXT_KEEP && req.text[n])
        text[n] = req.text[n], ++n;
    text[n] = 0;
    return 1;
}

static void dlg_input_init(HWND dialog, input_request *req)
{
    SetWindowLongPtrW(dialog, DWLP_USER, (LONG_PTR)req);
    wnd_center_on(IsWindow(app_main_window) ? app_main_window : GetParent(dialog), dialog);
    SetWindowTextW(dialog, req->title);
    SetDlgItemTextW(dialog, IDC_INPUT_PROMPT, req->prompt);
    SetDlgItemTextW(dialog, IDC_INPUT_EDIT, req->text);
    if (xlat_is_active())
        xlat_dialog(dialog);
    if (app_bubble_window)
        SendMessageW(app_bubble_window, msg_bubble_text, 0, 0);
    HWND edit = GetDlgItem(dialog, IDC_INPUT_EDIT);
    PostMessageW(edit, EM_SETSEL, 0, -1);
    ShowWindow(dialog, SW_SHOW);
    SetFocus(edit);
}

INT_PTR CALLBACK dlg_input_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG:
        if (lparam)
            dlg_input_init(dialog, reinterpret_cast<input_request *>(lparam));
        return FALSE; // the focus is set
    case WM_COMMAND:
        if (LOWORD(wparam) == IDOK) {
            input_request *req = reinterpret_cast<input_request *>(GetWindowLongPtrW(dialog, DWLP_USER));
            if (req)
                GetDlgItemTextW(dialog, IDC_INPUT_EDIT, req->text, INPUT_TEXT_CHARS);
            EndDialog(dialog, 1);
            return TRUE;
        }
        if (LOWORD(wparam) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    default:
        break;
    }
    return FALSE;
}
