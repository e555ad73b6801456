// The Sharpness window: the level's slider and Apply.
#include <windows.h>
#include <commctrl.h>

#include "adj_render.h"
#include "adj_windows.h"
#include "app_help.h"
#include "app_state.h"
#include "develio_res.h"
#include "main_window.h"
#include "tool_window.h"
#include "wnd_guard.h"

static toolwin adj_sharpness_tool = {&app_sharpness_window,
                                     HELP_ID_ADJUSTMENTS,
                                     TOOLWIN_KEEP_WHILE_HOVERED | TOOLWIN_HIDES_TOOLTIP | TOOLWIN_DOCKS |
                                         TOOLWIN_HELP_KEY,
                                     {}};

HWND adj_sharpness_open(HWND owner)
{
    return toolwin_create(IDD_SHARPNESS, owner, wnd_guarded_dialog<adj_sharpness_dlg_proc>);
}

static void adj_sharpness_init(HWND window)
{
    toolwin_init(&adj_sharpness_tool, window);
    int p = adj_sharpness_position(adj_sharpness);
    HWND slider = GetDlgItem(window, IDC_SH_SLIDER);
    SendMessageW(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
    SendMessageW(slider, TBM_SETPAGESIZE, 0, 10);
    SendMessageW(slider, TBM_SETPOS, TRUE, p);
    SetDlgItemInt(window, IDC_SH_LEVEL, (UINT)p, TRUE);
    SendMessageW(window, msg_adj_render, 0, 0);
    SendMessageW(window, msg_dock, 0, 0);
    ShowWindow(window, SW_SHOW);
    toolwin_fade_start(&adj_sharpness_tool, window);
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
    if (toolwin_message(&adj_sharpness_tool, window, message, &result))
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
            help_open_page(HELP_ID_ADJUSTMENTS, window);
            break;
        }
        return TRUE;
    case WM_HSCROLL:
        adj_sharpness_scroll(window, (HWND)lparam);
        return FALSE;
    case msg_adj_render:
        return toolwin_result(window, adj_render_preview(&adj_sharpness_throttle, false, wparam || lparam, false));
    }
    return FALSE;
}
