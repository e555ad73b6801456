// The main window's services to Develio's other windows: docking the tool windows.
#pragma once
#include <windows.h>

// Sent to each tool window to dock it; Curves, Sharpness and Mark-up answer it with
// app_dock_tool_window.
enum { msg_dock = WM_APP + 3 };

// Places tool at the lower right of the workspace without changing its size, z-order or
// activation. Returns 1.
int app_dock_tool_window(HWND tool);
