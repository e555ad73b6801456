// The scaled mapping shared by every scaled transfer: shift and step per axis, column and row range.
#include "rst_blit_map.h"

#include <limits.h>

void rst_map_axis_init(rst_map_axis *a, int64_t n_src, int64_t n_dst)
{
    // The smallest shift at which the last accumulator reaches 2^29, so accumulators stay near
    // 2^30 and keep as many fraction bits as fit. The products are taken in 64 bits, so a huge
    // destination span still gets a real step instead of a wrapped one.
    int32_t s = 10;
    int64_t step = 10;
    do {
        s++;
        step = (n_src << s) / n_dst;
    } while (s < 24 && (n_dst - 1) * step < 0x20000000);
    a->shift = s;
    a->step = step;
}

// First destination offset whose source index (origin + (k * step >> shift)) is not negative,
// and the last one whose index is below `size`. False when no offset qualifies.
static bool rst_map_range(const rst_map_axis *a, int64_t origin, int64_t size, int64_t *lo, int64_t *hi)
{
    if (a->step <= 0) {
        // Every offset samples the origin itself.
        if (origin < 0 || origin >= size)
            return false;
        *lo = 0;
        *hi = INT64_MAX / 4;
        return true;
    }
    int64_t one = (int64_t)1 << a->shift;
    *lo = origin < 0 ? (-origin * one) / a->step : 0;
    if (size - origin <= 0)
        return false;
    *hi = ((size - origin) * one - 1) / a->step;
    return true;
}

bool rst_map_setup(rst_scaled_map *m, const rst_image *dst, int32_t dx1, int32_t dy1, int32_t dx2, int32_t dy2,
                   const rst_image *src, int32_t sx1, int32_t sy1, int64_t n_sx, int64_t n_sy, bool clip,
                   const rst_thread_ctx *ctx)
{
    rst_map_axis_init(&m->col, n_sx, (int64_t)dx2 - dx1 + 1);
    rst_map_axis_init(&m->row, n_sy, (int64_t)dy2 - dy1 + 1);
    m->dx1 = dx1;
    m->dy1 = dy1;
    m->sx1 = sx1;
    m->sy1 = sy1;
    m->src_w = (int32_t)src->width;
    m->src_h = (int32_t)src->height;

    int64_t lo, hi;
    if (!rst_map_range(&m->col, sx1, m->src_w, &lo, &hi))
        return false;
    int64_t x0 = dx1, x1 = dx2;
    if (x0 < 0)
        x0 = 0;
    if (x0 < dx1 + lo)
        x0 = dx1 + lo;
    if (x1 > (int64_t)dst->width - 1)
        x1 = (int64_t)dst->width - 1;
    if (x1 > dx1 + hi)
        x1 = dx1 + hi;
    if (x0 > x1)
        return false;
    // The range divisions truncate; settle both ends on the exact sampling rule.
    while (x0 <= x1 && sx1 + rst_map_pos(&m->col, x0 - dx1) < 0)
        x0++;
    while (x1 >= x0 && sx1 + (int64_t)rst_map_pos(&m->col, x1 - dx1) >= m->src_w)
        x1--;
    int64_t y0 = dy1 > 0 ? dy1 : 0, y1 = dy2;
    if (y1 > (int64_t)dst->height - 1)
        y1 = (int64_t)dst->height - 1;
    if (clip) {
        if (x0 < ctx->clip_left)
            x0 = ctx->clip_left;
        if (x1 > ctx->clip_right)
            x1 = ctx->clip_right;
        if (y0 < ctx->clip_top)
            y0 = ctx->clip_top;
        if (y1 > ctx->clip_bottom)
            y1 = ctx->clip_bottom;
    }
    if (x0 > x1)
        return false;
    m->x_start = (int32_t)x0;
    m->x_end = (int32_t)x1;
    // Row loops stop at the lowest of the rectangle's bottom, the image's last row and the clip
    // bottom; an empty range simply visits nothing.
    m->y_start = (int32_t)y0;
    m->y_end = y1 < y0 ? (int32_t)y0 - 1 : (int32_t)y1;
    return true;
}

bool rst_map_row(const rst_scaled_map *m, int32_t y, int32_t *sy)
{
    int64_t r = m->sy1 + (int64_t)rst_map_pos(&m->row, (int64_t)y - m->dy1);
    if (r < 0 || r >= m->src_h)
        return false;
    *sy = (int32_t)r;
    return true;
}

bool rst_blit_begin(rst_thread_ctx *ctx, rst_image *dst, rst_image *src)
{
    if (!rst_image_refresh(dst) || !rst_image_refresh(src))
        return false;
    // A refusal after the refreshes leaves the status they set.
    if (src->width == 0)
        return false;
    return rst_blit_lock_pair(ctx, dst, src);
}

bool rst_blit_lock_pair(rst_thread_ctx *ctx, rst_image *dst, rst_image *src)
{
    ctx->status = RST_ST_IMAGE;
    if (!rst_lock(dst, 0)) {
        ctx->status = RST_ST_IMAGE;
        return false;
    }
    if (!rst_lock(src, 0)) {
        rst_unlock(dst, 0);
        ctx->status = RST_ST_IMAGE;
        return false;
    }
    ctx->status = RST_ST_OK;
    return true;
}

void rst_blit_end(rst_image *dst, rst_image *src)
{
    rst_unlock(src, 0);
    rst_unlock(dst, 0);
}
