// Develio's start-up, message loop and shut-down.
#pragma once
#include <windows.h>

// Runs Develio from start to exit with the command line after the program's name; returns the
// process exit code (always 0).
int app_winmain(HINSTANCE instance, const wchar_t *command_line);

struct fault_info;
// The fault handler of every guarded window procedure: tidies up after the abandoned handler,
// reports the fault and, when it cannot be continued, ends the message loop. A modal loop around
// the procedure goes on, so the main window it disabled stays disabled.
void app_window_fault(const fault_info *info, HWND window, UINT message);
