// Nearest-neighbour blit that combines source and destination by one of six composite modes.
#include "rst_blit.h"

#include <vector>

#include "rst_blit_map.h"
#include "rst_kernels.h"

// One run of n destination pixels starting at column x of row y, each with its source pixel.
static void rst_blit_run(uint32_t mode, uint32_t *d, const uint32_t *s, int32_t n, int32_t x, int32_t y, bool equal)
{
    int32_t i = 0;
    switch (mode) {
    case RST_BLIT_BEHIND:
        if (equal && rst_cpu_level >= 2)
            i = rst_blit_row_behind_sse2(d, s, n);
        for (; i < n; i++)
            rst_k_px_behind(d + i, s[i]);
        break;
    case RST_BLIT_AVERAGE:
        for (; i < n; i++)
            rst_k_px_blend_avg(d + i, s[i]);
        break;
    case RST_BLIT_COLOUR:
        for (; i < n; i++)
            d[i] ^= (d[i] ^ s[i]) & 0x00FFFFFFu;
        break;
    case RST_BLIT_CHECKER:
        for (; i < n; i++) {
            d[i] = rst_checker[(y & 15) * 16 + ((x + i) & 15)];
            rst_k_px_blend(d + i, s[i]);
        }
        break;
    case RST_BLIT_COLOUR_ADD_T:
        for (; i < n; i++) {
            uint32_t t = (d[i] >> 24) + (s[i] >> 24);
            d[i] = (s[i] & 0x00FFFFFFu) | ((t > 255 ? 255 : t) << 24);
        }
        break;
    default: // over; modes 6..15 as well
        if (equal && rst_cpu_level >= 2)
            i = rst_blit_row_over_sse2(d, s, n);
        for (; i < n; i++)
            rst_k_px_blend(d + i, s[i]);
        break;
    }
}

int rst_blit_mode(rst_image *dst, int32_t dx1, int32_t dy1, int32_t dx2, int32_t dy2, rst_image *src, int32_t sy1,
                  int32_t sx2, int32_t sy2, uint32_t flags)
{
    rst_thread_ctx *ctx = rst_get_thread_ctx();
    ctx->status = RST_ST_ARG;
    if (sx2 < 0 || sy2 < sy1 || dx2 < dx1 || dy2 < dy1)
        return 0;
    if (!rst_image_refresh(src))
        return 0;
    // The checks after the refresh leave the status it set.
    if (src->width == 0)
        return 0;
    const int32_t lim = RST_BLIT_COORD_MAX;
    if (dx1 < -lim || dx1 > lim || dy1 < -lim || dy1 > lim || dx2 < -lim || dx2 > lim || dy2 < -lim || dy2 > lim)
        return 0;
    if (!rst_blit_lock_pair(ctx, dst, src))
        return 0;

    rst_scaled_map m;
    if (rst_map_setup(&m, dst, dx1, dy1, dx2, dy2, src, 0, sy1, (int64_t)sx2 + 1, (int64_t)sy2 - sy1 + 1,
                      (flags & RST_F_CLIP) != 0, ctx)) {
        const uint32_t mode = flags & 15;
        const bool equal = sx2 == dx2 - dx1;
        const int32_t n = m.x_end - m.x_start + 1;
        // Scaled rows gather their source pixels once per row into a run like an equal-width row.
        std::vector<int32_t> cols;
        std::vector<uint32_t> run;
        if (!equal) {
            cols.resize((size_t)n);
            run.resize((size_t)n);
            for (int32_t i = 0; i < n; i++)
                cols[(size_t)i] = rst_map_pos(&m.col, (int64_t)m.x_start + i - dx1);
        }
        for (int32_t y = m.y_start; y <= m.y_end; y++) {
            int32_t sy;
            if (!rst_map_row(&m, y, &sy))
                continue;
            uint32_t *d = rst_row(dst, y) + m.x_start;
            const uint32_t *s = rst_row(src, sy);
            if (equal) {
                s += m.x_start - dx1;
            } else {
                for (int32_t i = 0; i < n; i++)
                    run[(size_t)i] = s[cols[(size_t)i]];
                s = run.data();
            }
            rst_blit_run(mode, d, s, n, m.x_start, y, equal);
        }
    }
    rst_blit_end(dst, src);
    ctx->status = RST_ST_OK;
    return 1;
}
