// Sprite blits: the scaled 32 x 32 icon laid over, the saturating sprite add, the additive scaled blit.
#include "rst_blit.h"

#include "rst_blit_map.h"
#include "rst_kernels.h"

int rst_blit_icon32_scaled(rst_image *dst, int32_t dx1, int32_t dy1, int32_t dx2, int32_t dy2, rst_image *src)
{
    rst_thread_ctx *ctx = rst_get_thread_ctx();
    ctx->status = RST_ST_ARG;
    if (dx2 < dx1 || dy2 < dy1)
        return 0;
    const int64_t w = (int64_t)dx2 - dx1 + 1, h = (int64_t)dy2 - dy1 + 1;
    if (w == 32 && h == 32)
        return rst_blit_mode(dst, dx1, dy1, dx2, dy2, src, 0, 31, 31, RST_BLIT_OVER);
    if (!rst_blit_begin(ctx, dst, src))
        return 0;
    // A target no larger than the icon is reduced by the 2 x 2 mean of the sampled positions,
    // a larger one enlarged bilinearly.
    rst_filter_job job = {RST_FILTER_BILINEAR, false, false, RST_COMBINE_OVER};
    if (w <= 32 && h <= 32)
        job.filter = RST_FILTER_MEAN2;
    rst_scaled_map m;
    if (rst_map_setup(&m, dst, dx1, dy1, dx2, dy2, src, 0, 0, 32, 32, false, ctx))
        rst_filter_run(&m, dst, src, &job);
    rst_blit_end(dst, src);
    ctx->status = RST_ST_OK;
    return 1;
}

int rst_add_sprite32(rst_image *dst, rst_image *src)
{
    rst_thread_ctx *ctx = rst_get_thread_ctx();
    ctx->status = RST_ST_ARG;
    if (!rst_image_refresh(dst) || !rst_image_refresh(src))
        return 0;
    // The width check leaves the status the refreshes set.
    if (src->width <= 112)
        return 0;
    if (!rst_blit_lock_pair(ctx, dst, src))
        return 0;
    // 32 onto 32 is the identity mapping: destination (x, y) takes source (112 + x, 112 + y).
    int64_t x_end = 31;
    if (x_end > (int64_t)dst->width - 1)
        x_end = (int64_t)dst->width - 1;
    if (x_end > (int64_t)src->width - 113)
        x_end = (int64_t)src->width - 113;
    for (int32_t y = 0; y < 32; y++) {
        if (112 + y >= (int64_t)src->height || y >= (int64_t)dst->height)
            continue;
        uint32_t *d = rst_row(dst, y);
        const uint32_t *s = rst_row(src, 112 + y) + 112;
        for (int32_t x = 0; x <= x_end; x++)
            rst_k_px_add(d + x, s[x]);
    }
    rst_blit_end(dst, src);
    ctx->status = RST_ST_OK;
    return 1;
}

int rst_blit_add_scaled(rst_image *dst, int32_t dx1, int32_t dy1, int32_t dx2, int32_t dy2, rst_image *src, int32_t sx2,
                        int32_t sy2)
{
    rst_thread_ctx *ctx = rst_get_thread_ctx();
    ctx->status = RST_ST_ARG;
    if (sx2 < 0 || sy2 < 0 || dx2 < dx1 || dy2 < dy1)
        return 0;
    const int64_t n_sx = (int64_t)sx2 + 1, n_sy = (int64_t)sy2 + 1;
    const int64_t n_dx = (int64_t)dx2 - dx1 + 1, n_dy = (int64_t)dy2 - dy1 + 1;
    const bool reducing = n_sx >= n_dx && n_sy >= n_dy;
    if (!rst_blit_begin(ctx, dst, src))
        return 0;
    rst_filter_job job = {RST_FILTER_BILINEAR, false, false, RST_COMBINE_ADD};
    if (reducing)
        job.filter = n_sx >= 2 * n_dx || n_sy >= 2 * n_dy ? RST_FILTER_AREA : RST_FILTER_MEAN2;
    rst_scaled_map m;
    if (rst_map_setup(&m, dst, dx1, dy1, dx2, dy2, src, 0, 0, n_sx, n_sy, true, ctx))
        rst_filter_run(&m, dst, src, &job);
    rst_blit_end(dst, src);
    ctx->status = RST_ST_OK;
    return 1;
}
