// Rectangle fills: the plain fill and the blend fill.
#include <assert.h>

#include "rst_fill.h"
#include "rst_internal.h"
#include "rst_kernels.h"

int rst_fill_rect(rst_image *img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t value, uint32_t flags)
{
    rst_thread_ctx *ctx = rst_get_thread_ctx();
    ctx->status = RST_ST_OK;
    rst_rect r;
    if (!rst_prepare_rect(img, ctx, x1, y1, x2, y2, flags & (RST_F_EXCLUSIVE | RST_F_CLIP), &r))
        return 0;
    assert((uint32_t)r.x2 < img->width && (uint32_t)r.y2 < img->height);
    for (int32_t y = r.y1; y <= r.y2; ++y)
        rst_k_fill_span(rst_row(img, y), value, r.x1, r.x2);
    return 1;
}

int rst_fill_rect_blend(rst_image *img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, uint32_t flags)
{
    // A solid colour needs no arithmetic.
    if ((colour >> 24) == 0 && !(flags & RST_F_FORCE_BLEND))
        return rst_fill_rect(img, x1, y1, x2, y2, colour, flags);
    rst_thread_ctx *ctx = rst_get_thread_ctx();
    ctx->status = RST_ST_OK;
    rst_rect r;
    if (!rst_prepare_rect(img, ctx, x1, y1, x2, y2, flags & (RST_F_EXCLUSIVE | RST_F_CLIP), &r))
        return 0;
    assert((uint32_t)r.x2 < img->width && (uint32_t)r.y2 < img->height);
    for (int32_t y = r.y1; y <= r.y2; ++y)
        rst_k_blend_span(rst_row(img, y), colour, r.x1, r.x2);
    return 1;
}
