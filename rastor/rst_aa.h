// Anti-aliased shapes (coverage on an 8 x 8 subsample grid per pixel) and the soft blur.
//
// The shapes are drawing operations: they neither check nor lock the image and are limited by the
// image (and, for rst_fill_round_rect_aa with RST_F_CLIP, the thread's clip rectangle), so far-off
// coordinates draw nothing. Their float arithmetic runs with truncation; the caller's rounding
// and precision are restored before they return. The blur locks the image itself.
#pragma once
#include "rst_core.h"

// Rounded rectangles, corners inclusive in either order, radii in pixels (0 gives square corners).
// 0 when the rectangle is one pixel wide or high (nothing drawn), else 1.
// Corner colours belong to the corners as passed: c_tl to (x1, y1), c_tr to (x2, y1), c_bl to
// (x1, y2), c_br to (x2, y2). Laid over the pixels by coverage and the colour's transparency;
// the covered pixels move toward solid.
int rst_fill_round_rect_aa(rst_image *img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t rx, int32_t ry,
                           uint32_t c_tl, uint32_t c_tr, uint32_t c_bl, uint32_t c_br, uint32_t flags);
// The tooltip panel: fixed colours, corner radius 3.
int rst_fill_bubble_bg(rst_image *img, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// One colour, mixed by coverage on all four bytes.
int rst_fill_round_rect_aa_solid(rst_image *img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t rx, int32_t ry,
                                 uint32_t colour);

// Lines of `width` pixels with round caps between the centres of the end pixels. The first blends
// the colour by coverage and its transparency; the second moves covered pixels toward the
// saturating difference pixel - colour. Always 1.
int rst_draw_thick_line_aa(rst_image *img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width,
                           uint32_t colour);
int rst_draw_thick_line_sub(rst_image *img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width,
                            uint32_t colour);

// Ellipse inscribed in the rectangle whose colour runs from inner at the centre to outer at the
// rim, subtracted from the pixels with saturation. 0 when no row of it is inside the image.
int rst_fill_ellipse_radial_sub(rst_image *img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t inner,
                                uint32_t outer);

// Recursive exponential blur, forward and back along every row and then every column, of the
// rectangle (0, 0)-(x_end, y_end) (cut to the image). 0 for a negative end, a failed lock or no
// pixels.
int rst_blur_soft(rst_image *img, int32_t x_end, int32_t y_end);
