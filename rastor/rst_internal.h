// Engine-private helpers shared by the engine's own files.
#pragma once
#include "rst_core.h"

// Entry check of image operations: records `status` 2, probes the record, then records 1.
// Returns the thread's context, or null when the record is missing or unreadable.
rst_thread_ctx *rst_enter_image(const rst_image *img);

// Size limit of new images: at most 100,000,000 pixels and 65,536 on a side, reduced
// proportionally; each side stays at least 1. Returns true when the size was reduced.
bool rst_limit_size(int32_t *width, int32_t *height);

// The call that makes DIB sections. rst_dib starts as rst_dib_system (CreateDIBSection); tests replace
// it and restore the record afterwards.
struct rst_dib_calls {
    HBITMAP(WINAPI *create)(HDC, const BITMAPINFO *, UINT, void **, HANDLE, DWORD);
};
extern rst_dib_calls rst_dib;
extern const rst_dib_calls rst_dib_system;

// A prepared engine rectangle: inclusive, sorted, inside the image.
struct rst_rect {
    int32_t x1, y1, x2, y2;
};

// Prepares the rectangle of a drawing operation: sorts the corners; with RST_F_EXCLUSIVE in
// flags pulls the right and bottom edges in by one; with RST_F_CLIP intersects with ctx's clip
// rectangle; clips to the image. Callers pass only the flags they honour. Returns false (and
// leaves out undefined) when nothing is left.
bool rst_prepare_rect(const rst_image *img, const rst_thread_ctx *ctx, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      uint32_t flags, rst_rect *out);

// True when the pixel memory of two images, from the first row's first pixel to the last row's
// last, overlaps.
static inline bool rst_pixels_overlap(const rst_image *a, const rst_image *b)
{
    const uint32_t *a_end = a->pixels + (size_t)a->stride * (a->height ? a->height - 1 : 0) + a->width;
    const uint32_t *b_end = b->pixels + (size_t)b->stride * (b->height ? b->height - 1 : 0) + b->width;
    return a->pixels < b_end && b->pixels < a_end;
}

// First pixel of row y.
static inline uint32_t *rst_row(const rst_image *img, int64_t y)
{
    return img->pixels + (ptrdiff_t)img->stride * (ptrdiff_t)y;
}
