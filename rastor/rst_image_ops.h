// Whole-image operations: copy, resize with resampling, and loading a GDI bitmap.
//
// Each manages its destination record itself (created, replaced and freed through
// rst_image_create / rst_image_free) and refreshes and locks its images for its pixel work.
#pragma once
#include "rst_core.h"

// Makes dst a copy of src, transparency included; dst is reused when it already has src's size.
// 1 done; 0 when a record is unreadable, src has no pixels, or dst cannot be created (dst then
// holds no image). dst may be src itself or share its pixels.
int rst_image_copy(rst_image *dst, const rst_image *src);

// Resamples img to new_w x new_h (quality 2: the high-quality filters). 1 done or already that
// size; 99 done at a reduced size; 0 for an unreadable record, a size below 1 or a failed
// creation (img unchanged). An image without pixels is simply created: 1, 3 or 0.
int rst_image_resize(rst_image *img, int32_t new_w, int32_t new_h, int32_t quality);

// Loads a bitmap into img, which is created afresh. 1 at the bitmap's size, 3 through a reduced
// copy, 0 failed (img left empty; a handle that is no bitmap leaves img untouched, status 3).
// The bitmap stays the caller's.
int rst_image_from_hbitmap(rst_image *img, HBITMAP bitmap);

// The GDI calls of the bitmap loader. rst_bitmap starts as rst_bitmap_system; tests replace members and
// restore the record afterwards.
struct rst_bitmap_calls {
    int(WINAPI *get_dibits)(HDC, HBITMAP, UINT, UINT, LPVOID, LPBITMAPINFO, UINT);
    HANDLE(WINAPI *copy_image)(HANDLE, UINT, int, int, UINT);
    BOOL(WINAPI *stretch_blt)(HDC, int, int, int, int, HDC, int, int, int, int, DWORD);
    void(WINAPI *sleep)(DWORD);
};
extern rst_bitmap_calls rst_bitmap;
extern const rst_bitmap_calls rst_bitmap_system;
