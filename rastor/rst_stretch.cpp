// Nearest-neighbour stretched copy of a source window, whole rows copied when the widths agree.
#include "rst_blit.h"

#include <limits.h>

#include "rst_blit_map.h"
#include "rst_kernels.h"

int rst_stretch_copy(rst_image *dst, int32_t dx1, int32_t dy1, int32_t dx2, int32_t dy2, rst_image *src, int32_t sx1,
                     int32_t sy1, int32_t sx2, int32_t sy2, uint32_t flags)
{
    rst_thread_ctx *ctx = rst_get_thread_ctx();
    ctx->status = RST_ST_ARG;
    if (sx2 < sx1 || sy2 < sy1 || dx2 < dx1 || dy2 < dy1)
        return 0;
    if (!rst_image_refresh(dst) || !rst_image_refresh(src))
        return 0;
    // The window check leaves the status the refreshes set.
    if ((int64_t)sx1 >= (int64_t)src->width)
        return 0;
    if (!rst_blit_lock_pair(ctx, dst, src))
        return 0;

    rst_scaled_map m;
    if (rst_map_setup(&m, dst, dx1, dy1, dx2, dy2, src, sx1, sy1, (int64_t)sx2 - sx1 + 1, (int64_t)sy2 - sy1 + 1,
                      (flags & RST_F_CLIP) != 0, ctx)) {
        const bool equal = (int64_t)sx2 - sx1 == (int64_t)dx2 - dx1;
        const int32_t n = m.x_end - m.x_start + 1;
        // An enlarged row repeats the row above when both sample the same source row; it is
        // copied instead of sampled again, unless the two images share memory.
        const bool apart = !rst_pixels_overlap(dst, src);
        int32_t prev_sy = -1, prev_y = INT32_MIN;
        for (int32_t y = m.y_start; y <= m.y_end; y++) {
            int32_t sy;
            if (!rst_map_row(&m, y, &sy))
                continue;
            uint32_t *d = rst_row(dst, y) + m.x_start;
            const uint32_t *s = rst_row(src, sy);
            if (equal) {
                rst_k_copy_span(d, s + (m.x_start - dx1 + sx1), 0, n - 1);
            } else if (apart && sy == prev_sy && prev_y == y - 1) {
                rst_k_copy_span(d, rst_row(dst, y - 1) + m.x_start, 0, n - 1);
            } else {
                int64_t acc = ((int64_t)m.x_start - dx1) * m.col.step;
                for (int32_t i = 0; i < n; i++, acc += m.col.step)
                    d[i] = s[sx1 + (int32_t)(acc >> m.col.shift)];
            }
            prev_sy = sy;
            prev_y = y;
        }
    }
    rst_blit_end(dst, src);
    ctx->status = RST_ST_OK;
    return 1;
}
