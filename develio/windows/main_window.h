// The main window's services to Develio's other windows: docking the tool windows, and the wheel's
// running sum. (Popup menus: app_track_popup_menu in app_windows.h.)
#pragma once
#include <windows.h>
#include <stdint.h>

// Sent by Dock All to each tool window; Curves, Sharpness and Mark-up answer it with
// app_dock_tool_window.
enum { msg_dock = WM_APP + 3 };

// Wheel deltas not yet turned into a zoom step.
extern int32_t app_wheel_delta;

// Dock All: hides the open tool windows, then docks and shows them one by one in the order Curves,
// Sharpness, Mark-up, Camera Setup, so each later one lands left of the earlier ones. Returns 1.
int app_dock_all();
// Places tool at the lower right of the workspace, left of the other visible docking tool windows,
// without changing its size, z-order or activation. Returns 1.
int app_dock_tool_window(HWND tool);
// Where a tool window of the given size goes: workspace is the workspace's window rectangle and
// others the window rectangles of the visible docking tool windows other than it (screen coordinates).
POINT app_dock_position(const RECT *workspace, const RECT *others, int other_count, int tool_w, int tool_h);
