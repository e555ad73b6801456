// The workspace painter: composes the back buffer (background, image, size text, histogram panel,
// notification, rulers), the histogram picture, and the workspace timer's step.
//
// The back buffer is a 32-bit engine image between the client size and 32 pixels more in each
// direction; client pixel (x, y) is back-buffer pixel (x, y). WM_PAINT only copies it out.
#pragma once
#include <windows.h>
#include <stdint.h>

#include "rst_core.h"
#include "view_geometry.h"

extern rst_image view_back_buffer;
// The client rectangle recorded at the start of the last paint.
extern RECT view_last_client;

// Redraws the back buffer around area (the whole client when null) and invalidates that part;
// with update_now the window is repainted before the call returns. Returns 0.
int view_paint(const RECT *area, bool update_now);
// Copies the back buffer to the workspace window (its WM_PAINT).
void view_present(HWND window, HDC dc, const RECT *area);
// Re-samples display_image into histogram_image and repaints the histogram panel. Returns 1.
int view_update_histogram();
// The workspace timer's step; returns the next period in ms (20 with a notification, else 500).
int view_timer_tick();

// The largest client width and height, in pixels, that a back buffer is drawn for; a window larger than
// that (or below 4 pixels) is not painted.
enum { VIEW_CLIENT_MAX = 99999 };

// Keeps a window's back buffer (the workspace's, the status bar's) between the client size w x h
// and 32 pixels more in each direction, making it anew otherwise. True when it was made anew (its
// pixels are then undefined, so the whole client must be drawn); *ok is false when it could not be.
bool view_fit_back_buffer(rst_image *bb, int w, int h, bool *ok);

// Pure parts, for tests.

// The repaint rectangle for area (null: the whole client): small areas widened, the notification
// added, 2 pixels of margin, cut to the client. False when nothing is left to paint.
bool view_repaint_rect(const RECT *area, const RECT *client, const RECT *bubble, RECT *out);
// The corner text: size, pixel count and aspect ratio, or "<<no image loaded>>".
void view_size_text(wchar_t *out, int out_chars, uint32_t w, uint32_t h, bool has_image);
// Ruler tick spacing in view pixels and the tick thickness less one.
void view_tick_spacing(double zoom, double *step, int *thickness);
// Histogram counts of red, green and blue (256 each) over the sampling grid of a w x h picture.
void view_histogram_count(const uint32_t *pixels, uint32_t stride, uint32_t w, uint32_t h, uint32_t counts[3][256]);
// Bar height of a count against the largest count.
int view_histogram_bar(uint32_t count, uint32_t max);
