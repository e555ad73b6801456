// The About box (Help > About): the logo with a credits text that climbs through the window.
#pragma once
#include <windows.h>
#include <stdint.h>

#include "rst_core.h"

// The box's pictures, made when it opens and freed when it closes (all-zero records otherwise).
extern rst_image about_backdrop; // square, as wide as bitmap 121: black with the bitmap in its top rows
extern rst_image about_canvas;   // where each frame is composed
extern rst_image about_credits;  // the credits in white on a transparent background, backdrop width - 8 wide
extern int32_t about_tick;       // timer ticks since the box opened

enum { ABOUT_LOGO_ROWS = 96, ABOUT_TIMER = 1, ABOUT_TIMER_MS = 40 };

// The credits text as drawn: lines separated by line feeds.
extern const wchar_t about_credits_text[];

// Ticks of one pass of the credits over a backdrop of height h: from below the window up past the logo.
int32_t about_period(const rst_image *credits, int32_t h);
// Composes the frame of tick into canvas: the backdrop, the credits at their height for the tick, and the
// fade bands below the logo and at the bottom.
void about_compose(rst_image *canvas, rst_image *backdrop, rst_image *credits, int32_t tick);

INT_PTR CALLBACK dlg_about_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
