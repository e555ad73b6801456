// The Sharpness window: the level's slider and Apply.
#include <windows.h>
#include <commctrl.h>

#include "adj_render.h"
#include "adj_windows.h"
#include "adj_windows_common.h"
#include "app_help.h"
#include "app_state.h"
#include "develio_res.h"
#include "main_window.h"
#include "xlat_ui.h"
#include "wnd_guard.h"

static fader_state adj_sharpness_fader;

HWND adj_sharpness_open(HWND owner)
{
    return CreateDialogParamW(app_instance, MAKEINTRESOURCEW(IDD_SHARPNESS), owner,
                              wnd_guarded_dialog<adj_sharpness_dlg_proc>, 0);
}

static void adj_sharpness_init(HWND window)
{
    adj_replace_window(&app_sharpness_window, window);
    xlat_dialog(window);
    int p = adj_sharpness_position(adj_sharpness);
    HWND slider = GetDlgItem(window, IDC_SH_SLIDER);
    SendMessageW(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
    SendMessageW(slider, TBM_SETPAGESIZE, 0, 10);
    SendMessageW(slider, TBM_SETPOS, TRUE, p);
    SetDlgItemInt(window, IDC_SH_LEVEL, (UINT)p, TRUE);
    SendMessageW(window, msg_adj_render, 0, 0);
    SendMessageW(window, msg_dock, 0, 0);
    ShowWindow(window, SW_SHOW);
    fader_start_tool_window(&adj_sharpness_fader, window, true, app_settings.transparency_off != 0);
}

static void adj_sharpness_scroll(HWND window, HWND sender)
{
    if (sender && sender == GetDlgItem(window, IDC_SH_SLIDER)) {
        int p = (int)SendMessageW(sender, TBM_GETPOS, 0, 0);
        SetDlgItemInt(window, IDC_SH_LEVEL, (UINT)p, TRUE);
        adj_sharpness = adj_sharpness_level(p);
    }
    SendMessageW(window, msg_adj_render, 0, 0);
}

INT_PTR CALLBACK adj_sharpness_dlg_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    INT_PTR result;
    if (adj_dlg_common(window, message, &adj_sharpness_fader, &app_sharpness_window, &result))
        return result;
    switch (message) {
    case WM_INITDIALOG:
        adj_sharpness_init(window);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDOK:
            adj_apply(window, L"Sharpen\nRendering HQ sharpen...");
            break;
        case IDCANCEL:
            DestroyWindow(window);
            break;
        case IDC_SH_HELP:
            help_open_page(ADJ_HELP_PAGE, window);
            break;
        }
        return TRUE;
    case WM_HSCROLL:
        adj_sharpness_scroll(window, (HWND)lparam);
        return FALSE;
    case msg_adj_render:
        return adj_dlg_result(window, adj_render_preview(&adj_sharpness_throttle, false, wparam || lparam, false));
    }
    return FALSE;
}
