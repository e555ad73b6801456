// The Camera Setup window (Window menu, "Camera Setup ..."; opened at start-up): the camera
// options in controls, every change stored straight back; "Reload RAW" develops again with them.
#pragma once
#include <windows.h>

// Private messages: record to controls, controls to record (answer TRUE for both).
enum { msg_camsetup_load = WM_APP + 1, msg_camsetup_store = WM_APP + 2 };

// Creates the window, replacing an open one. Non-zero when the window exists afterwards.
int camsetup_show_window();

INT_PTR CALLBACK dlg_camsetup_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
