// The Curves window: the curves control with the channel check boxes, Reset, and Apply.
#include "adj_curves.h"
#include "adj_curves_ctrl.h"
#include "adj_windows.h"
#include "app_help.h"
#include "app_state.h"
#include "develio_res.h"
#include "main_window.h"
#include "tool_window.h"
#include "wnd_guard.h"

static toolwin adj_curves_tool = {
    &app_curves_window, HELP_ID_ADJUSTMENTS, TOOLWIN_HIDES_TOOLTIP | TOOLWIN_DOCKS | TOOLWIN_HELP_KEY, {}};

HWND adj_curves_open(HWND owner)
{
    return toolwin_create(IDD_CURVES, owner, wnd_guarded_dialog<adj_curves_dlg_proc>);
}

static void adj_curves_notify_control(HWND window)
{
    PostMessageW(GetDlgItem(window, IDC_CV_CURVES), msg_curves_changed, 0, 0);
}

static void adj_curves_init(HWND window)
{
    toolwin_init(&adj_curves_tool, window);
    CheckDlgButton(window, IDC_CV_RED, (curve_channel_mask & 4) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(window, IDC_CV_GREEN, (curve_channel_mask & 2) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(window, IDC_CV_BLUE, (curve_channel_mask & 1) ? BST_CHECKED : BST_UNCHECKED);
    adj_curves_notify_control(window);
    SendMessageW(window, msg_adj_render, 0, 0);
    SendMessageW(window, msg_dock, 0, 0);
    ShowWindow(window, SW_SHOW);
    toolwin_fade_start(&adj_curves_tool, window);
}

static void adj_curves_command(HWND window, int id)
{
    switch (id) {
    case IDOK:
        adj_apply(window, L"Curves\nRendering HQ curves...");
        break;
    case IDCANCEL:
        DestroyWindow(window);
        break;
    case IDC_CV_RED:
    case IDC_CV_GREEN:
    case IDC_CV_BLUE:
        curve_channel_mask = (IsDlgButtonChecked(window, IDC_CV_RED) == BST_CHECKED ? 4u : 0u) |
                             (IsDlgButtonChecked(window, IDC_CV_GREEN) == BST_CHECKED ? 2u : 0u) |
                             (IsDlgButtonChecked(window, IDC_CV_BLUE) == BST_CHECKED ? 1u : 0u);
        adj_curves_notify_control(window);
        break;
    case IDC_CV_RESET:
        for (curve_channel &c : curve_set)
            adj_curve_reset(&c);
        adj_curves_notify_control(window);
        SendMessageW(window, msg_adj_render, 0, 0);
        break;
    case IDC_CV_HELP:
        help_open_page(HELP_ID_ADJUSTMENTS, window);
        break;
    case IDC_CV_CURVES: // the control reports a change
        SendMessageW(window, msg_adj_render, 0, 0);
        break;
    }
}

INT_PTR CALLBACK adj_curves_dlg_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    INT_PTR result;
    if (toolwin_message(&adj_curves_tool, window, message, &result))
        return result;
    switch (message) {
    case WM_INITDIALOG:
        adj_curves_init(window);
        return TRUE;
    case WM_COMMAND:
        adj_curves_command(window, LOWORD(wparam));
        return TRUE;
    case msg_adj_render:
        return toolwin_result(window, adj_render_preview(&adj_curves_throttle, true, wparam || lparam, lparam != 0));
    }
    return FALSE;
}
