// The fault guard around the window and dialog procedures of the programs' own windows: every window and
// dialog of Develio, Config and Version is handed to the system through it.
#pragma once
#include <windows.h>

#include "fault_guard.h"

// Called when a guarded procedure faulted, with what was caught and the window and message it was
// handling. Each program installs its own once at start-up (Develio reports the fault and tidies up,
// Config and Version end the dialog and fail the run); while it is null the procedures run unguarded,
// so a fault in a test program stays a crash that is seen.
typedef void (*wnd_fault_handler_fn)(const fault_info *info, HWND window, UINT message);
extern wnd_fault_handler_fn wnd_fault_handler;

// Runs proc under the fault guard. After a fault the message counts as handled: the result is 0
// (FALSE for a dialog), a faulting WM_PAINT has its window validated so that it is not sent again
// at once, and wnd_fault_handler has run.
LRESULT wnd_call_guarded(WNDPROC proc, HWND window, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR wnd_call_guarded_dialog(DLGPROC proc, HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// The procedure to hand to the system in place of Proc: wc.lpfnWndProc = wnd_guarded<my_wndproc>.
// Every message, dispatched by a loop or sent from anywhere, then runs under the guard.
template <WNDPROC Proc> LRESULT CALLBACK wnd_guarded(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return wnd_call_guarded(Proc, window, message, wparam, lparam);
}

// The same for a dialog procedure: DialogBoxParamW(..., wnd_guarded_dialog<my_dlgproc>, ...).
template <DLGPROC Proc> INT_PTR CALLBACK wnd_guarded_dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    return wnd_call_guarded_dialog(Proc, dialog, message, wparam, lparam);
}
