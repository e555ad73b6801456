// Workspace geometry: image/view mapping, zoom steps and fits, the zoom animation, centring and
// the scroll bars (counted in 1/1024 of a view pixel).
//
// View x = image x * view_zoom + 20 - view_scroll_x (y likewise); image pixel k covers [k, k+1).
// All of it reads and writes the one `view_state` record; the double scroll values are the
// truth and the bars only mirror them.
#pragma once
#include <windows.h>
#include <stdint.h>

enum { VIEW_ZOOM_STEP_COUNT = 21 };
// Ascending; the first three lie below the floor and are reached only as the floor itself.
extern const double view_zoom_steps[VIEW_ZOOM_STEP_COUNT];
const double VIEW_ZOOM_MIN = 0.05;
const double VIEW_ZOOM_MAX = 64.0;
// The image's top-left corner sits this far inside the client with both scroll values 0.
const int VIEW_MARGIN = 20;

// Running average of one zoom-animation frame, in milliseconds (5.0 at start).
extern double view_zoom_frame_ms;

// Start-up, after the windows exist: zero the record, zoom 1, camera defaults, centre the
// empty image and make the histogram picture. Returns 1.
int view_init_state();

// Mappings over view_state, in place; each returns 1.
int view_rect_to_view(RECT *r);    // inclusive image rectangle -> inclusive view rectangle it covers
int view_point_to_view(POINT *p);  // truncates toward zero
int view_point_to_image(POINT *p); // floors: the image pixel under a view point
// 1 above 101 %, -1 below 99 %, else 0.
int view_zoom_sign();
bool view_has_image();

// Sets both bars from the record; non-zero when a bar was set, 0 when nothing changed or the
// vertical bar cannot be read.
int view_update_scrollbars();
// Scrolls so that the centre of image pixel (image_x, image_y) lands on view point
// (view_x, view_y). 1 when the closing bar refresh changed nothing, else 0.
int view_scroll_to_anchor(int image_x, int image_y, int view_x, int view_y);
// Puts the image centre at the client centre. Returns 1.
int view_center_image();

// What view_zoom_command aims at: one table step in, one step out, the given factor, or (any other mode) 100 %.
enum { VIEW_ZOOM_ACTUAL = 0, VIEW_ZOOM_STEP_IN = 1, VIEW_ZOOM_STEP_OUT = 2, VIEW_ZOOM_TO_FACTOR = 3 };
// Which point stays in place while zooming: the pixel under the cursor (any other anchor), the image
// centre, or the pixel at the client centre.
enum { VIEW_ANCHOR_CURSOR = 0, VIEW_ANCHOR_IMAGE_CENTER = 1, VIEW_ANCHOR_CLIENT_CENTER = 2 };

// Zooms by mode about anchor (both as above). 1 zoomed in, -1 zoomed out, 0 nothing changed.
int view_zoom_command(int mode, int anchor, double factor);
// Fit To Window. 1 when the zoom changed; 0 without an image or for a change below 1 %.
int view_zoom_fit();
// The fit after opening, snapped down to a table step. 1 when the zoom changed; 0 without an
// image or for a change below 10 %.
int view_zoom_fit_snapped();

// Pure parts of the above, for the painter and for tests.

// Clamps to VIEW_ZOOM_MIN..VIEW_ZOOM_MAX (a NaN gives fallback).
double view_clamp_zoom(double zoom, double fallback);
// The zoom that view_zoom_command aims at from zoom (mode and factor as there), before clamping.
double view_zoom_target(double zoom, int mode, double factor);
// True when a and b differ by at least the given ratio (1.01 = 1 %) either way.
bool view_zoom_differs(double a, double b, double ratio);
// Fit zooms for a client and an image size; snapped is the table step at or below the fit.
double view_fit_zoom(int client_w, int client_h, uint32_t image_w, uint32_t image_h);
double view_fit_snapped_zoom(int client_w, int client_h, uint32_t image_w, uint32_t image_h);

// One bar's figures in view pixels (64-bit, exact) and in bar units (1/1024 px, saturated to
// 32 bits so that a huge zoomed image cannot wrap them).
struct view_bar_figures {
    int64_t min_px, max_px, page_px;
    int32_t min_units, max_units, page_units;
};
// Both bars for an image of w x h at zoom in a client of client_w x client_h.
void view_bar_layout(uint32_t w, uint32_t h, double zoom, int client_w, int client_h, view_bar_figures *horz,
                     view_bar_figures *vert);
// trunc(scroll * 1024), saturated to 32 bits.
int32_t view_scroll_units(double scroll);
// The anchor solver's passes on two scroll values; returns the number of passes run.
int view_solve_anchor(double zoom, int image_x, int image_y, int view_x, int view_y, double *scroll_x,
                      double *scroll_y);
// Float to int, truncating toward zero, saturated to the 32-bit range (NaN gives 0).
int32_t view_trunc(double v);

// The animation shared by the three zoom operations: frames from the current zoom toward
// target within 150 ms (none when frames are slow or the user's effects are off), then the final
// frame at target. place runs
// before every frame, and twice before the final one when no frame came before it. Returns the number
// of frames painted, the final one included.
int view_zoom_animate(double target, void (*place)(void *), void *place_arg);
