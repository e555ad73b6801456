// The curves control: the window class that edits the three channel curves.
#pragma once

// Registers the window class "adj_curves_disp" and resets the curve tables to identity. Returns 1.
#include <windows.h>
LRESULT CALLBACK adj_curves_disp_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
int adj_curves_register();
