// The workspace window: its timer, size changes, painting from the back buffer, the hand tool, the
// hover texts, the "Image" popup menu and the scroll bars; everything is drawn by the painter.
#include <windowsx.h>

#include "app_windows.h"
#include "bubble_window.h"
#include "develio_res.h"
#include "view_geometry.h"
#include "view_input.h"
#include "view_paint.h"
#include "view_state.h"

// The workspace timer's period: 500 ms, 20 ms while a notification is shown.
static int view_timer_period = 500;

static void workspace_paint(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client, r;
    GetClientRect(window, &client);
    if (ps.fErase || IsRectEmpty(&ps.rcPaint) || !IntersectRect(&r, &ps.rcPaint, &client))
        r = client;
    view_present(window, dc, &r);
    EndPaint(window, &ps);
}

static void workspace_button_down(HWND window, WPARAM keys, int x, int y)
{
    view_mouse_buttons = ((keys & MK_LBUTTON) ? 1u : 0u) | ((keys & MK_RBUTTON) ? 2u : 0u);
    if (keys & MK_LBUTTON) {
        POINT p = {x, y};
        view_point_to_image(&p);
        view_drag_anchor = p;
    }
    if (!view_hit_test(VIEW_HIT_DOWN, x, y))
        SetCapture(window);
}

static void workspace_mouse_move(HWND window, WPARAM keys, int x, int y)
{
    const bool captured = GetCapture() == window;
    view_mouse_buttons = captured ? ((keys & MK_LBUTTON) ? 1u : 0u) | ((keys & MK_RBUTTON) ? 2u : 0u) : 0u;
    if (view_hit_test(VIEW_HIT_MOVE, x, y))
        return;
    if (view_mouse_buttons & 1) {
        // The grabbed pixel follows the cursor.
        view_scroll_to_anchor(view_drag_anchor.x, view_drag_anchor.y, x, y);
        view_paint(nullptr, true);
        bubble_show(nullptr);
        return;
    }
    POINT p = {x, y};
    view_point_to_image(&p);
    wchar_t text[128];
    view_hand_text(text, 128, p.x, p.y);
    bubble_show(text);
}

static void workspace_button_up(HWND window, uint32_t button, int x, int y)
{
    view_mouse_buttons = button;
    const bool captured = GetCapture() == window;
    if (view_hit_test(VIEW_HIT_UP, x, y)) {
        // A drag that ends over the notification still ends; a capture kept here would swallow the
        // next click anywhere on the screen.
        if (captured)
            ReleaseCapture();
        return;
    }
    if (!captured)
        return;
    ReleaseCapture();
    if (button == 2)
        app_track_popup_menu(IDR_IMAGE_POPUP);
    view_paint(nullptr, true);
}

static void workspace_scroll(HWND window, int bar_kind, int code)
{
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    if (!GetScrollInfo(window, bar_kind, &si))
        return;
    const view_bar_state bar = {si.nMin, si.nMax, (int32_t)si.nPage, si.nPos, si.nTrackPos};
    si.fMask = SIF_POS | SIF_DISABLENOSCROLL;
    si.nPos = view_scroll_request(&bar, code);
    SetScrollInfo(window, bar_kind, &si, TRUE);
    // The bar keeps the position within its range; what it holds is the truth.
    si.fMask = SIF_POS;
    GetScrollInfo(window, bar_kind, &si);
    (bar_kind == SB_HORZ ? view_state.view_scroll_x : view_state.view_scroll_y) = si.nPos / 1024.0;
    view_paint(nullptr, true);
}

LRESULT CALLBACK workspace_wndproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    const int x = GET_X_LPARAM(lparam), y = GET_Y_LPARAM(lparam);
    switch (message) {
    case WM_CREATE:
        SetTimer(window, 1, view_timer_period, nullptr);
        return 0;
    case WM_DESTROY:
        KillTimer(window, 1);
        return 0;
    case WM_TIMER: {
        int period = view_timer_tick();
        if (period != view_timer_period) {
            view_timer_period = period;
            SetTimer(window, 1, period, nullptr);
        }
        return 0;
    }
    case WM_ERASEBKGND:
        return 1; // the back buffer covers everything
    case WM_SIZE:
        // Every size change recentres the image.
        view_update_scrollbars();
        view_center_image();
        view_paint(nullptr, true);
        break;
    case WM_PAINT:
        workspace_paint(window);
        return 0;
    case WM_NCMOUSEMOVE:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
        bubble_show(nullptr); // over the scroll bars or the border
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        workspace_button_down(window, wparam, x, y);
        return 0;
    case WM_MOUSEMOVE:
        workspace_mouse_move(window, wparam, x, y);
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        workspace_button_up(window, message == WM_LBUTTONUP ? 1u : 2u, x, y);
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        workspace_scroll(window, message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wparam));
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}
