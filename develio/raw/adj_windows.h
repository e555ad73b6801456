// The Curves and Sharpness tool windows.
#pragma once
#include <windows.h>

// Open the Curves or the Sharpness window owned by owner. Return the new window, 0 when none.
HWND adj_curves_open(HWND owner);
HWND adj_sharpness_open(HWND owner);
