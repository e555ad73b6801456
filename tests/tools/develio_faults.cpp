// Develio with an extra hidden window and dialog whose handlers fault on request, for the end-to-end tests of
// the fault guard. Built beside the tests only: the shipped program has no way to be made to fault.
#include <windows.h>
#include <wchar.h>

#include "app_main.h"
#include "fault_probe.h"
#include "wnd_guard.h"

namespace {

LRESULT CALLBACK probe_wndproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message != fault_probe_message)
        return DefWindowProcW(window, message, wparam, lparam);
    fault_probe_raise(wparam);
    return 1;
}

INT_PTR CALLBACK probe_dlgproc(HWND, UINT message, WPARAM wparam, LPARAM)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message != fault_probe_message)
        return FALSE;
    fault_probe_raise(wparam);
    return TRUE;
}

// An empty dialog template with the probe's caption: no controls, no menu, the default class.
struct probe_dialog_template {
    DLGTEMPLATE t;
    WORD menu, cls;
    wchar_t title[sizeof fault_probe_dialog_caption / sizeof(wchar_t)];
};

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR command_line, int)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = wnd_guarded<probe_wndproc>;
    wc.hInstance = instance;
    wc.lpszClassName = fault_probe_class;
    RegisterClassW(&wc);
    CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, instance, nullptr);
    // Its dialog twin goes through the dialogs' guard, as every dialog of the program does.
    static probe_dialog_template dialog = {};
    dialog.t.style = WS_POPUP | WS_CAPTION;
    dialog.t.cx = 40;
    dialog.t.cy = 20;
    wcscpy(dialog.title, fault_probe_dialog_caption);
    CreateDialogIndirectParamW(instance, &dialog.t, nullptr, wnd_guarded_dialog<probe_dlgproc>, 0);
    return app_winmain(instance, command_line ? command_line : L"");
}
