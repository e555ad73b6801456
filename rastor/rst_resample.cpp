// Resampling: picks the 2 x 2 mean, area mean, bilinear or bicubic filter from the two sizes.
#include "rst_blit.h"

#include "rst_blit_map.h"

int rst_resample(rst_image *dst, int32_t dx1, int32_t dy1, int32_t dx2, int32_t dy2, rst_image *src, int32_t sx2,
                 int32_t sy2, uint32_t flags)
{
    rst_thread_ctx *ctx = rst_get_thread_ctx();
    ctx->status = RST_ST_ARG;
    if (sx2 < 0 || sy2 < 0 || dx2 < dx1 || dy2 < dy1)
        return 0;
    const int64_t n_sx = (int64_t)sx2 + 1, n_sy = (int64_t)sy2 + 1;
    const int64_t n_dx = (int64_t)dx2 - dx1 + 1, n_dy = (int64_t)dy2 - dy1 + 1;
    if (n_sx == n_dx && n_sy == n_dy)
        return rst_stretch_copy(dst, dx1, dy1, dx2, dy2, src, 0, 0, sx2, sy2, flags);
    const bool reducing = n_sx >= n_dx && n_sy >= n_dy;
    if (!rst_blit_begin(ctx, dst, src))
        return 0;

    rst_filter_job job = {RST_FILTER_BILINEAR, true, true, RST_COMBINE_STORE};
    const bool quality = (flags & RST_F_QUALITY) != 0;
    if (reducing && !quality)
        job.filter = RST_FILTER_MEAN2;
    else if (reducing && (n_sx >= 2 * n_dx || n_sy >= 2 * n_dy))
        job.filter = RST_FILTER_AREA;
    else if (quality)
        job.filter = RST_FILTER_CUBIC;

    rst_scaled_map m;
    if (rst_map_setup(&m, dst, dx1, dy1, dx2, dy2, src, 0, 0, n_sx, n_sy, (flags & RST_F_CLIP) != 0, ctx))
        rst_filter_run(&m, dst, src, &job);
    rst_blit_end(dst, src);
    ctx->status = RST_ST_OK;
    return 1;
}
