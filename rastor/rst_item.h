// Drawing routines that only Config's owner-drawn list items use: fills anchored at the image's origin,
// the rounded frame and fill without clip rectangle, and the check-box strip with its burn.
#pragma once
#include "rst_core.h"

// rst_fill_round_rect_aa with flags 0: the image is the only bound, never the thread's clip rectangle.
int rst_fill_round_rect_aa_plain(rst_image *img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t rx, int32_t ry,
                                 uint32_t c_tl, uint32_t c_tr, uint32_t c_bl, uint32_t c_br);
// rst_fill_round_rect_aa_solid of (0, 0)-(x, y) in the frame colour 0x00AABBCC.
int rst_fill_round_rect_aa_frame(rst_image *img, int32_t x, int32_t y, int32_t rx, int32_t ry);
// Fills (0, 0)-(x, y) with value, no blending: a negative x or y is the first corner of its side and 0
// the other; clamped to the image. 1; 0 when nothing of it lies in the image.
int rst_fill_rect_plain(rst_image *img, int32_t x, int32_t y, uint32_t value);

// The check-box strip: 32 x 16 pixels, the ticked box in columns 0..15 and the empty one in 16..31.
// Owned by the associations dialog, which loads it when it opens and frees it (rst_image_free) when it
// closes.
extern rst_image rst_strip_image;
enum { RST_STRIP_CELL = 16 };

// Makes rst_strip_image from a GDI bitmap (the caller keeps the bitmap). 1; 3 when the engine reduced
// the size and a scaled copy of the bitmap was read; 0 on failure (the strip is then freed).
int rst_strip_load_hbitmap(HBITMAP bitmap);
// Sets the transparency byte of the strip's pixels in (0, 0)-(x, y) to 0 (prepared like
// rst_fill_rect_plain). 1; 0 when nothing lies in the strip.
int rst_strip_clear_alpha(int32_t x, int32_t y);
// Burns strip columns first..last (rows 0..15) into the target's square (4, 4)-(19, 19), stretched over
// 16 columns by nearest-lower stepping when the range is not 16 wide; each target pixel becomes
// rst_k_px_burn(target, strip). 1; 0 on bad arguments, an image without pixels or a failed lock.
int rst_strip_burn_cell(rst_image *img, int32_t first, int32_t last);
