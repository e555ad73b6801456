// The workspace window: shows the back buffer; everything is drawn by the painter.
#include "app_windows.h"
#include "view_paint.h"

LRESULT CALLBACK workspace_wndproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return 1; // the back buffer covers everything
    case WM_SIZE:
        view_paint(nullptr, false);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        view_present(window, dc, &ps.rcPaint);
        EndPaint(window, &ps);
        return 0;
    }
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}
