// The painter's layers, shared between its files: the geometry of one paint and the layer drawers.
#pragma once
#include <windows.h>

// What one paint knows: client size, repaint rectangle and the image's place in view pixels.
struct view_frame {
    int w, h;        // client width and height
    RECT p;          // repaint rectangle (client coordinates)
    RECT image_view; // the inclusive view rectangle of the whole image
    int x0, y0;      // view position of image point (0, 0)
    int xr, yb;      // last image column and row in view pixels
    int xc, yc;      // image centre in view pixels
    int cx, cy;      // view centre markers
};

void view_frame_setup(view_frame *f, int w, int h, const RECT *p);

// The no-image box with its text rectangle, in client coordinates (exclusive right and bottom).
void view_no_image_rect(const view_frame *f, RECT *out);

// Each drawer locks the back buffer for its own fills unless noted.
void view_draw_no_image(const view_frame *f);
void view_draw_size_text(const view_frame *f);
// These two expect the back buffer locked by the caller.
void view_draw_histogram_panel(const view_frame *f);
void view_draw_rulers(const view_frame *f);
