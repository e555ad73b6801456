// The workspace window: its timer, size changes and painting from the back buffer; everything
// is drawn by the painter.
#include "app_windows.h"
#include "view_geometry.h"
#include "view_paint.h"

// The workspace timer's period: 500 ms, 20 ms while a notification is shown.
static int view_timer_period = 500;

LRESULT CALLBACK workspace_wndproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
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
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        view_present(window, dc, &ps.rcPaint);
        EndPaint(window, &ps);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}
