// The click effect ("explode"): a 150-ms animation that magnifies the screen round a point while it fades.
#pragma once
#include <windows.h>

#include "rst_core.h"

// Plays the effect round (x, y), client coordinates of window, then puts the screen back. 1 after the
// animation, 0 when its popup cannot be made. Blocks the thread for the duration. A fault during the
// animation is passed on (fault_raise_again) once the popup and the pictures are released.
int guifx_explode_at(HWND window, int x, int y);
LRESULT CALLBACK guifx_explode_wndproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// One frame at t (0..1 of the duration): screen (256 x 256, the captured area, transparency cleared) with
// its 32 x 32 middle grown from 32 to 256 pixels and fading from the rim inward, into frame (256 x 256).
// sprite (32 x 32) is the working picture.
void guifx_explode_frame(rst_image *screen, rst_image *sprite, rst_image *frame, double t);
