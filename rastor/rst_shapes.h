// One-pixel lines, rectangle outlines, filled triangles and filled ellipses.
//
// Drawing operations: they read pixels, width, height and stride of the record as they stand and
// neither check nor lock it (the caller locks around a batch). Coordinates are inclusive; every
// loop is cut to the image first, so far-off coordinates cost nothing and never write outside.
#pragma once
#include "rst_core.h"

// Lines from (x1, y1) toward (x2, y2); RST_F_CLIP narrows the image to the thread's clip
// rectangle. Result: pixels painted for points and straight lines, the step count for slanted
// ones (saturated at INT32_MAX).
int rst_draw_line(rst_image *img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t value, uint32_t flags);
int rst_draw_line_blend(rst_image *img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour,
                        uint32_t flags);
// mode: the numbers of rst_fill_rect_mode, except that 8 stores the colour.
int rst_draw_line_mode(rst_image *img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, int32_t mode,
                       uint32_t flags);

// Outlines painting each pixel once; result is the sum of the edge counts with bit 0 set.
int rst_draw_rect(rst_image *img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t value, uint32_t flags);
int rst_draw_rect_blend(rst_image *img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour,
                        uint32_t flags);

// Filled triangles, vertices in any order, always cut to the thread's clip rectangle. 1, or 0
// when rejected outright.
int rst_fill_triangle_solid(rst_image *img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                            uint32_t value);
int rst_fill_triangle(rst_image *img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                      uint32_t colour);

// Ellipses inscribed in (x1, y1)-(x2, y2), limited by the image only. The radial one mixes from
// inner at the centre to outer at the rim; 0 when none of its rows is inside the image.
int rst_fill_ellipse_solid(rst_image *img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t value);
int rst_fill_ellipse_radial(rst_image *img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t inner,
                            uint32_t outer);
