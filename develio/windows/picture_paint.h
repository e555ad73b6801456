// WM_PAINT of a window that shows a picture of its own client size (the click effect's popup, the bubble,
// the curves control, the About box).
#pragma once
#include <windows.h>

#include "rst_core.h"

// Paints window from img: the update area grown by 2 pixels within the client area (the whole client
// area when it is empty) is copied from the same place of img; nothing is copied when img is null. When given, prepare
// is called first with that area, to bring img up to date there. Validates the update area in every case.
void picture_paint(HWND window, rst_image *img, void (*prepare)(const RECT *area) = nullptr);
