// The curves control's window class.
#include "adj_curves_ctrl.h"

#include <windows.h>

#include "adj_curves.h"
#include "app_state.h"

LRESULT CALLBACK adj_curves_disp_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return DefWindowProcW(window, message, wparam, lparam);
}

int adj_curves_register()
{
    WNDCLASSW wc = {};
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = adj_curves_disp_proc;
    wc.hInstance = app_instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = L"adj_curves_disp";
    RegisterClassW(&wc); // a failed registration is not reported
    // The curve tables start as identity at every program start.
    adj_curves_reset_luts();
    return 1;
}
