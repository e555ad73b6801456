// Area operations on one image: rectangle fills, the mode fill, gradients, the corner flood fill
// and the status-texture tiling.
//
// These are drawing operations: they neither check nor lock the image (the caller brackets a
// batch with rst_lock / rst_unlock), except rst_tile_status_texture, which locks its images.
// Rectangles are inclusive, corners in any order; flags as in rst_core.h. Each returns 1 when
// its area was not empty and 0 when nothing was left after clipping.
#pragma once
#include <stdint.h>

#include "rst_core.h"

// Mode numbers of rst_fill_rect_mode (and of the line by mode).
enum : int32_t {
    RST_MODE_STORE = 0,
    RST_MODE_OR = 1,
    RST_MODE_AND = 2,
    RST_MODE_XOR = 3,
    RST_MODE_ADD = 4,
    RST_MODE_SUB = 5,
    RST_MODE_BURN = 6,
    RST_MODE_MULTIPLY = 7,
    RST_MODE_SHIFT = 8,
    RST_MODE_OFFSET = 9,
    RST_MODE_HUE_SAT = 10,
    RST_MODE_CHROMA = 11,
    RST_MODE_LUMINOSITY = 12,
    RST_MODE_SCREEN = 13,
    RST_MODE_STORE2 = 14,
    RST_MODE_CHECKER = 15, // any other number stores too
};

int rst_fill_rect(rst_image *img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t value, uint32_t flags);
int rst_fill_rect_mode(rst_image *img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, int32_t mode,
                       uint32_t flags);
int rst_fill_rect_blend(rst_image *img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour,
                        uint32_t flags);

// Four-corner gradients; c_tl, c_tr, c_bl, c_br belong to the corners (x1, y1), (x2, y1), (x1, y2)
// and (x2, y2) as passed.
int rst_fill_rect_gradient4(rst_image *img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t c_tl,
                            uint32_t c_tr, uint32_t c_bl, uint32_t c_br, uint32_t flags);
int rst_fill_rect_gradient4_blend(rst_image *img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t c_tl,
                                  uint32_t c_tr, uint32_t c_bl, uint32_t c_br, uint32_t flags);
// The gradient over (0, 0)-(x_end, y_end) added with saturation; no flags, no clip rectangle.
int rst_add_gradient4(rst_image *img, int32_t x_end, int32_t y_end, uint32_t c_tl, uint32_t c_tr, uint32_t c_bl,
                      uint32_t c_br);

// Turns the four-connected region of pixels equal to pixel (0, 0) into 0xFFFFFFFF.
void rst_flood_clear_corner(rst_image *img);

// Tiles rows 0 to 27, columns 0 to x_end, with the status texture, inside the thread's clip
// rectangle; locks both images itself. 1, or 0 when x_end < 0 or an image is missing.
int rst_tile_status_texture(rst_image *img, int32_t x_end);

// One pixel of the mode fill, for the operations that apply a mode pixel by pixel. Prepare once
// per colour and mode, then apply at the pixel's own image coordinates (the checker reads them).
struct rst_mode_op {
    uint32_t colour;
    int32_t mode;
    uint32_t conv; // the colour in HLS (mode 10) or YCbCr (11, 12)
};
void rst_mode_prepare(rst_mode_op *op, uint32_t colour, int32_t mode);
uint32_t rst_mode_apply(const rst_mode_op *op, uint32_t pixel, int32_t x, int32_t y);
