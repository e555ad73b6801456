// Preparation of engine rectangles for the drawing operations.
#include "rst_internal.h"

bool rst_prepare_rect(const rst_image *img, const rst_thread_ctx *ctx, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      uint32_t flags, rst_rect *out)
{
    // 64-bit so that pulling in an edge at the bottom of the range cannot wrap round.
    int64_t l = x1 < x2 ? x1 : x2, r = x1 < x2 ? x2 : x1;
    int64_t t = y1 < y2 ? y1 : y2, b = y1 < y2 ? y2 : y1;
    if (flags & RST_F_EXCLUSIVE) {
        --r;
        --b;
    }
    if (flags & RST_F_CLIP) {
        if (l < ctx->clip_left)
            l = ctx->clip_left;
        if (t < ctx->clip_top)
            t = ctx->clip_top;
        if (r > ctx->clip_right)
            r = ctx->clip_right;
        if (b > ctx->clip_bottom)
            b = ctx->clip_bottom;
    }
    if (l < 0)
        l = 0;
    if (t < 0)
        t = 0;
    if (r > (int64_t)img->width - 1)
        r = (int64_t)img->width - 1;
    if (b > (int64_t)img->height - 1)
        b = (int64_t)img->height - 1;
    if (r < l || b < t)
        return false;
    out->x1 = (int32_t)l;
    out->y1 = (int32_t)t;
    out->x2 = (int32_t)r;
    out->y2 = (int32_t)b;
    return true;
}
