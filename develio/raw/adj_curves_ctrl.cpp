// The curves control's window class.
#include "adj_curves_ctrl.h"

#include <windows.h>

#include "app_state.h"

static LRESULT CALLBACK adj_curves_wndproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return DefWindowProcW(window, message, wparam, lparam);
}

int adj_curves_register()
{
    WNDCLASSW wc = {};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = adj_curves_wndproc;
    wc.hInstance = app_instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = L"adj_curves_disp";
    return RegisterClassW(&wc) ? 1 : 0;
}
