// Develio with one extra hidden window whose handler faults on request, for the end-to-end tests of
// the fault guard. Built beside the tests only: the shipped program has no way to be made to fault.
#include <windows.h>

#include "app_main.h"
#include "fault_probe.h"
#include "wnd_guard.h"

namespace {

volatile int *volatile probe_null_target = nullptr;
volatile int probe_zero_divisor = 0;

LRESULT CALLBACK probe_wndproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message != fault_probe_message)
        return DefWindowProcW(window, message, wparam, lparam);
    if (wparam == 1)
        *probe_null_target = 1;
    else if (wparam == 2)
        probe_null_target = reinterpret_cast<int *>((intptr_t)(10 / probe_zero_divisor));
    else if (wparam == 3)
        RaiseException(0xE0000DE5u, EXCEPTION_NONCONTINUABLE, 0, nullptr);
    return 1;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR command_line, int)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = wnd_guarded<probe_wndproc>;
    wc.hInstance = instance;
    wc.lpszClassName = fault_probe_class;
    RegisterClassW(&wc);
    CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, instance, nullptr);
    return app_winmain(instance, command_line ? command_line : L"");
}
