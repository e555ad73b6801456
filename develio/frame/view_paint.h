// The workspace: reset of the document-and-view record, and painting through a back buffer.
#pragma once
#include <windows.h>

// Resets the document-and-view record at start-up (zoom 1, camera-option defaults). Returns 1.
int view_init_state();
// Redraws the back buffer around area (the whole client when null) and invalidates it; with
// update_now the window is repainted before the call returns. Returns 0.
int view_paint(const RECT *area, bool update_now);
// Copies the back buffer to the workspace window (its WM_PAINT).
void view_present(HWND window, HDC dc, const RECT *area);
