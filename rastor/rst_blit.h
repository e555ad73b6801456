// Scaled transfers between images: composite blits, stretched copy, resampling, sprite blits.
//
// Every operation here refreshes and locks its images itself (destination first, then source)
// and unlocks them before it returns, so callers may hold locks of their own. Rectangles are
// inclusive; the destination rectangle may reach outside the destination image and only its
// inside is drawn. Results: 1 done (also when nothing lay inside), 0 refused; the calling
// thread's status tells why (3 argument, 2 image or lock).
#pragma once
#include "rst_core.h"

// Composite modes of rst_blit_mode (flags & 15; values 6..15 draw as over).
enum : uint32_t {
    RST_BLIT_OVER = 0,        // source laid over the destination by the source's transparency
    RST_BLIT_BEHIND = 1,      // source laid under the destination by the destination's transparency
    RST_BLIT_AVERAGE = 2,     // mixed by the mean of both transparencies
    RST_BLIT_COLOUR = 3,      // source colour, destination transparency
    RST_BLIT_CHECKER = 4,     // destination replaced by the checkerboard, then over
    RST_BLIT_COLOUR_ADD_T = 5 // source colour, transparencies added with saturation
};

// Maximum magnitude of rst_blit_mode's destination coordinates.
enum : int32_t { RST_BLIT_COORD_MAX = 655360 };

// Nearest-neighbour blit of source columns 0..sx2, rows sy1..sy2 onto (dx1, dy1)-(dx2, dy2),
// combined by the mode in flags & 15; RST_F_CLIP clips to the thread's clip rectangle.
int rst_blit_mode(rst_image *dst, int32_t dx1, int32_t dy1, int32_t dx2, int32_t dy2, rst_image *src, int32_t sy1,
                  int32_t sx2, int32_t sy2, uint32_t flags);

// Nearest-neighbour copy of the source window (sx1, sy1)-(sx2, sy2), transparency included.
// Only RST_F_CLIP is read.
int rst_stretch_copy(rst_image *dst, int32_t dx1, int32_t dy1, int32_t dx2, int32_t dy2, rst_image *src, int32_t sx1,
                     int32_t sy1, int32_t sx2, int32_t sy2, uint32_t flags);

// Filtered copy of the source window (0, 0)-(sx2, sy2): means when reducing, bilinear when
// enlarging; RST_F_QUALITY picks the area mean or bicubic instead. Reads RST_F_CLIP too.
int rst_resample(rst_image *dst, int32_t dx1, int32_t dy1, int32_t dx2, int32_t dy2, rst_image *src, int32_t sx2,
                 int32_t sy2, uint32_t flags);

// Cubic convolution inside a 4 x 4 block (rows top first, each left to right); the point lies
// x/256 right of column 1 and y/256 below row 1 (x, y in 0..255). All four bytes alike.
// Single-precision floats at rst_cpu_level 2 or more, 8.8 fixed point below: the two may
// differ by a level or so.
uint32_t rst_k_cubic4x4(uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t p4, uint32_t p5, uint32_t p6,
                        uint32_t p7, uint32_t p8, uint32_t p9, uint32_t p10, uint32_t p11, uint32_t p12, uint32_t p13,
                        uint32_t p14, uint32_t p15, int32_t x, int32_t y);

// The top-left 32 x 32 pixels of src scaled onto the rectangle and laid over it.
int rst_blit_icon32_scaled(rst_image *dst, int32_t dx1, int32_t dy1, int32_t dx2, int32_t dy2, rst_image *src);

// Adds, with saturation, src's 32 x 32 block at (112, 112) onto dst's top-left 32 x 32 pixels.
int rst_add_sprite32(rst_image *dst, rst_image *src);

// Source window (0, 0)-(sx2, sy2) scaled onto the rectangle and added with saturation; always
// clipped to the calling thread's clip rectangle.
int rst_blit_add_scaled(rst_image *dst, int32_t dx1, int32_t dy1, int32_t dx2, int32_t dy2, rst_image *src, int32_t sx2,
                        int32_t sy2);
