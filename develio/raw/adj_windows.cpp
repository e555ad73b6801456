// The Curves and Sharpness tool windows: not part of this build yet, so their commands open nothing.
#include "adj_windows.h"

HWND adj_curves_open(HWND)
{
    return nullptr;
}

HWND adj_sharpness_open(HWND)
{
    return nullptr;
}
