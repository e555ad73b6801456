// Soft blur: a first-order recursive low-pass run both ways along rows, then along columns.
#include "rst_aa.h"
#include "rst_internal.h"

// One filter step on each byte of a pixel. The running values stay in 8.8 fixed point from pixel
// to pixel; only the rounded bytes are written back. >> on a negative difference rounds toward
// minus infinity, as the filter is defined.
static inline uint32_t blur_step(int32_t acc[4], uint32_t in)
{
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c) {
        const int32_t v = (int32_t)((in >> (8 * c)) & 0xFF) * 256;
        acc[c] = v + (((acc[c] - v) * 1638) >> 12);
        int32_t b = (acc[c] + 128) >> 8;
        b = b < 0 ? 0 : (b > 255 ? 255 : b);
        out |= (uint32_t)b << (8 * c);
    }
    return out;
}

static inline void blur_seed(int32_t acc[4], uint32_t px)
{
    for (int c = 0; c < 4; ++c)
        acc[c] = (int32_t)((px >> (8 * c)) & 0xFF) * 256;
}

static void blur_row(uint32_t *row, int64_t n)
{
    int32_t acc[4];
    blur_seed(acc, row[0]);
    for (int64_t i = 0; i < n; ++i)
        row[i] = blur_step(acc, row[i]);
    blur_seed(acc, row[n - 1]);
    for (int64_t i = n - 1; i >= 0; --i)
        row[i] = blur_step(acc, row[i]);
}

// Columns x0 .. x0 + count - 1 over rows 0 .. last, walked a row at a time with one set of
// running values per column, so that memory is read along rows rather than down columns.
static const int64_t BLUR_BLOCK = 64;

static void blur_columns(uint32_t *pixels, int64_t stride, int64_t x0, int64_t count, int64_t last)
{
    int32_t acc[BLUR_BLOCK][4];
    uint32_t *top = pixels + x0, *bottom = pixels + last * stride + x0;
    for (int64_t i = 0; i < count; ++i)
        blur_seed(acc[i], top[i]);
    for (int64_t y = 0; y <= last; ++y) {
        uint32_t *row = pixels + y * stride + x0;
        for (int64_t i = 0; i < count; ++i)
            row[i] = blur_step(acc[i], row[i]);
    }
    for (int64_t i = 0; i < count; ++i)
        blur_seed(acc[i], bottom[i]);
    for (int64_t y = last; y >= 0; --y) {
        uint32_t *row = pixels + y * stride + x0;
        for (int64_t i = 0; i < count; ++i)
            row[i] = blur_step(acc[i], row[i]);
    }
}

int rst_blur_soft(rst_image *img, int32_t x_end, int32_t y_end)
{
    rst_get_thread_ctx()->status = RST_ST_ARG;
    if (x_end < 0 || y_end < 0)
        return 0;
    if (!rst_lock(img, 0))
        return 0;
    int64_t xe = x_end, ye = y_end;
    if (xe > (int64_t)img->width - 1)
        xe = (int64_t)img->width - 1;
    if (ye > (int64_t)img->height - 1)
        ye = (int64_t)img->height - 1;
    if (xe < 0 || ye < 0) {
        rst_unlock(img, 0);
        return 0;
    }
    const int64_t stride = img->stride;
    for (int64_t y = 0; y <= ye; ++y)
        blur_row(img->pixels + y * stride, xe + 1);
    for (int64_t x0 = 0; x0 <= xe; x0 += BLUR_BLOCK) {
        const int64_t count = xe + 1 - x0 < BLUR_BLOCK ? xe + 1 - x0 : BLUR_BLOCK;
        blur_columns(img->pixels, stride, x0, count, ye);
    }
    rst_unlock(img, 0);
    return 1;
}
