// Four-corner gradients: stored, composited and added.
//
// Each row mixes its two end colours from the corners by the row's vertical fraction, then each
// pixel mixes the two ends by its horizontal fraction (rst_mix, fractions on 0..256). Offsets
// from a corner are taken in 64 bits: corners may lie far outside the image, and their distance
// times 256 (or times the step) does not fit 32 bits there.
#include <assert.h>

#include "rst_fill.h"
#include "rst_internal.h"
#include "rst_kernels.h"

static inline uint32_t mix_or_same(uint32_t a, uint32_t b, uint32_t f)
{
    return a == b ? a : rst_mix(a, b, f);
}

// (offset * 256) / span truncating toward zero; 128 when the span is empty.
static inline uint32_t fraction(int64_t offset, int64_t span)
{
    return span == 0 ? 128u : (uint32_t)((offset * 256) / span);
}

// The stored and the added gradient step a column accumulator: 65536 / span per column, its
// fraction the accumulator >> 8 as an unsigned 32-bit value. The accumulator is kept in 64 bits
// and taken modulo 2^32, which changes nothing wherever the 32-bit sum did not overflow.
static inline int64_t column_step(int64_t span)
{
    return span == 0 ? 32768 : 65536 / span;
}

static void gradient_rows(rst_image *img, const rst_rect &r, int32_t x1o, int32_t y1o, int32_t x2o, int32_t y2o,
                          uint32_t c_tl, uint32_t c_tr, uint32_t c_bl, uint32_t c_br, bool add)
{
    int64_t ys = (int64_t)y2o - y1o, xs = (int64_t)x2o - x1o;
    int64_t step = column_step(xs);
    for (int32_t y = r.y1; y <= r.y2; ++y) {
        uint32_t fy = fraction((int64_t)y - y1o, ys);
        uint32_t left = mix_or_same(c_tl, c_bl, fy), right = mix_or_same(c_tr, c_br, fy);
        uint32_t *row = rst_row(img, y);
        if (left == right && !add) {
            rst_k_fill_span(row, left, r.x1, r.x2);
            continue;
        }
        int64_t acc = ((int64_t)r.x1 - x1o) * step;
        for (int32_t x = r.x1; x <= r.x2; ++x, acc += step) {
            uint32_t c = mix_or_same(left, right, (uint32_t)acc >> 8);
            if (add)
                rst_k_px_add(row + x, c);
            else
                row[x] = c;
        }
    }
}

int rst_fill_rect_gradient4(rst_image *img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t c_tl,
                            uint32_t c_tr, uint32_t c_bl, uint32_t c_br, uint32_t flags)
{
    if (c_tl == c_tr && c_tl == c_bl && c_tl == c_br)
        return rst_fill_rect(img, x1, y1, x2, y2, c_tl, flags);
    rst_thread_ctx *ctx = rst_get_thread_ctx();
    ctx->status = RST_ST_OK;
    rst_rect r;
    if (!rst_prepare_rect(img, ctx, x1, y1, x2, y2, flags & (RST_F_EXCLUSIVE | RST_F_CLIP), &r))
        return 0;
    assert((uint32_t)r.x2 < img->width && (uint32_t)r.y2 < img->height);
    gradient_rows(img, r, x1, y1, x2, y2, c_tl, c_tr, c_bl, c_br, false);
    return 1;
}

int rst_fill_rect_gradient4_blend(rst_image *img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t c_tl,
                                  uint32_t c_tr, uint32_t c_bl, uint32_t c_br, uint32_t flags)
{
    if (((c_tl | c_tr | c_bl | c_br) >> 24) == 0)
        return rst_fill_rect_gradient4(img, x1, y1, x2, y2, c_tl, c_tr, c_bl, c_br, flags);
    rst_thread_ctx *ctx = rst_get_thread_ctx();
    ctx->status = RST_ST_OK;
    rst_rect r;
    if (!rst_prepare_rect(img, ctx, x1, y1, x2, y2, flags & (RST_F_EXCLUSIVE | RST_F_CLIP), &r))
        return 0;
    assert((uint32_t)r.x2 < img->width && (uint32_t)r.y2 < img->height);
    int64_t ys = (int64_t)y2 - y1, xs = (int64_t)x2 - x1;
    for (int32_t y = r.y1; y <= r.y2; ++y) {
        uint32_t fy = fraction((int64_t)y - y1, ys);
        uint32_t left = mix_or_same(c_tl, c_bl, fy), right = mix_or_same(c_tr, c_br, fy);
        uint32_t *row = rst_row(img, y);
        if (left == right) {
            rst_k_blend_span(row, left, r.x1, r.x2);
            continue;
        }
        // Divided per column: exactly 0 at x1 and 256 at x2.
        for (int32_t x = r.x1; x <= r.x2; ++x)
            rst_k_px_blend(row + x, rst_mix(left, right, fraction((int64_t)x - x1, xs)));
    }
    return 1;
}

int rst_add_gradient4(rst_image *img, int32_t x_end, int32_t y_end, uint32_t c_tl, uint32_t c_tr, uint32_t c_bl,
                      uint32_t c_br)
{
    rst_thread_ctx *ctx = rst_get_thread_ctx();
    ctx->status = RST_ST_OK;
    rst_rect r;
    if (!rst_prepare_rect(img, ctx, 0, 0, x_end, y_end, 0, &r))
        return 0;
    assert((uint32_t)r.x2 < img->width && (uint32_t)r.y2 < img->height);
    gradient_rows(img, r, 0, 0, x_end, y_end, c_tl, c_tr, c_bl, c_br, true);
    return 1;
}
