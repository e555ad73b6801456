// The curves control: the window class that shows the three channel curves over a grid and edits
// their points with the mouse.
#pragma once
#include <windows.h>

#include "rst_core.h"

// Messages of the control to itself.
enum : UINT {
    msg_curves_changed = WM_APP + 1, // redraw now, then WM_COMMAND (the control's id) to the parent
    msg_curves_redraw = WM_APP + 11, // redraw the picture and repaint
};

enum {
    ADJ_CURVES_HIT_RADIUS = 8, // a press closer than this (curve units) to a point takes that point
};

LRESULT CALLBACK adj_curves_disp_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Registers the window class "adj_curves_disp" and resets the curve tables to identity. Returns 1.
int adj_curves_register();

// The control's picture and the client size pointer positions are mapped with (one control exists).
extern rst_image adj_curves_picture;
extern int adj_curves_width;
extern int adj_curves_height;

// Pure parts, for tests.

// Curve coordinates (x, y in 0..255 inside the client area, y upwards) of the client point (px, py)
// for a client of width x height. False, with nothing mapped, while the size is 0.
bool adj_curves_map(int px, int py, int width, int height, int *x, int *y);
// A press at curve coordinates (x, y), clamped to 0..255, with the left or the right button, in every
// channel of curve_channel_mask: takes the first point within reach for a drag (left) or deletes it
// when it is an added point (right); on empty space adds a point that follows a left drag, while the
// channel has room.
void adj_curves_press(int x, int y, bool right);
// One drag step to (x, y), clamped to 0..255: the dragged point of every channel moves there; the end
// points keep x 0 and 255.
void adj_curves_drag(int x, int y);
// Ends every channel's drag.
void adj_curves_release();
// The tooltip text for the pointer at curve coordinates (x, y).
void adj_curves_tip_text(int x, int y, wchar_t *out, int out_chars);
// Draws the picture for a client of width x height: drawn at twice that size, then scaled down.
// 1 done, 0 when the picture cannot be made (the picture is then left without pixels).
int adj_curves_draw(rst_image *picture, int width, int height);
