// Filtered transfers over the scaled mapping: bilinear, bicubic, the 2 x 2 mean and the area mean.
#include "rst_blit_map.h"

#include <vector>

#include "rst_blit.h"
#include "rst_kernels.h"

// Per destination column or row: two source indices and a fraction, meaning per filter
// bilinear: sample, right/lower neighbour, fraction; cubic: sample, -, fraction;
// 2 x 2 mean: middle index, last index; area mean: first index, last index (first > last: empty).
struct rst_tap {
    int32_t a, b, f;
};

static rst_tap rst_make_tap(const rst_map_axis *ax, int64_t k, int32_t origin, int32_t size,
                            const rst_filter_job *job)
{
    rst_tap t = {0, 0, 0};
    int32_t last = size - 1;
    if (job->filter == RST_FILTER_BILINEAR || job->filter == RST_FILTER_CUBIC) {
        t.a = origin + rst_map_pos(ax, k);
        t.b = t.a < last ? t.a + 1 : last;
        t.f = rst_map_frac(ax, k);
        return t;
    }
    int32_t prev, cur;
    if (job->end_convention) {
        prev = rst_map_end(ax, k - 1);
        cur = rst_map_end(ax, k);
    } else {
        prev = rst_map_pos(ax, k - 1);
        cur = rst_map_pos(ax, k);
    }
    if (prev < -1)
        prev = -1;
    prev += origin;
    cur += origin;
    // A window reaching past the source must not make the means read past it.
    if (job->filter == RST_FILTER_MEAN2) {
        int32_t mid = (prev + cur + 1) >> 1;
        t.a = rst_clampi(mid, 0, last);
        t.b = rst_clampi(cur, 0, last);
    } else {
        t.a = prev + 1 < 0 ? 0 : prev + 1;
        t.b = cur > last ? last : cur;
        t.f = rst_clampi(cur, 0, last); // the fallback pixel of an empty or one-pixel span
    }
    return t;
}

uint32_t rst_area_div(uint64_t sum, uint32_t n, bool area_float)
{
    if (area_float && rst_cpu_level >= 2) {
        // Single precision is exact for these sums only while n stays below 65,536.
        if (n < 65536)
            return (uint32_t)((float)sum / (float)n);
        return (uint32_t)(sum / n);
    }
    // The reciprocal can come out one below the true mean; it is exact when n divides 65,536.
    if (n < 256)
        return (uint32_t)(((uint64_t)(65536 / n) * sum) >> 16);
    return (uint32_t)(sum / n);
}

static uint32_t rst_area_pixel(const rst_image *src, const rst_tap &cx, const rst_tap &ry, bool area_float)
{
    if (cx.a > cx.b || ry.a > ry.b)
        return rst_row(src, ry.f)[cx.f];
    uint32_t cols = (uint32_t)(cx.b - cx.a + 1), n = cols * (uint32_t)(ry.b - ry.a + 1);
    if (n < 2)
        return rst_row(src, ry.f)[cx.f];
    const uint32_t m = 0x00FF00FFu;
    uint64_t sb = 0, sg = 0, sr = 0, st = 0;
    for (int32_t y = ry.b; y >= ry.a; y--) {
        const uint32_t *row = rst_row(src, y);
        // Two bytes per 32-bit lane pair; 256 pixels at most per run keep each lane below 65,536.
        for (int32_t x = cx.b; x >= cx.a;) {
            int32_t stop = x - 256 < cx.a - 1 ? cx.a - 1 : x - 256;
            uint32_t rb = 0, gt = 0;
            for (; x > stop; x--) {
                rb += row[x] & m;
                gt += (row[x] >> 8) & m;
            }
            sb += rb & 0xFFFF;
            sr += rb >> 16;
            sg += gt & 0xFFFF;
            st += gt >> 16;
        }
    }
    return rst_area_div(sb, n, area_float) | rst_area_div(sg, n, area_float) << 8 |
           rst_area_div(sr, n, area_float) << 16 | rst_area_div(st, n, area_float) << 24;
}

// Fills out[0 .. n-1] with the filtered pixels of one destination row.
static void rst_filter_row(const rst_image *src, const std::vector<rst_tap> &cols, const rst_tap &ry,
                           const rst_filter_job *job, uint32_t *out)
{
    const size_t n = cols.size();
    switch (job->filter) {
    case RST_FILTER_BILINEAR: {
        const uint32_t *up = rst_row(src, ry.a), *lo = rst_row(src, ry.b);
        uint32_t fy = (uint32_t)ry.f;
        for (size_t i = 0; i < n; i++) {
            const rst_tap &c = cols[i];
            out[i] = rst_bilerp(up[c.a], up[c.b], lo[c.a], lo[c.b], (uint32_t)c.f, fy);
        }
        break;
    }
    case RST_FILTER_CUBIC: {
        int32_t lastr = (int32_t)src->height - 1, lastc = (int32_t)src->width - 1;
        const uint32_t *r[4];
        for (int k = 0; k < 4; k++)
            r[k] = rst_row(src, rst_clampi(ry.a - 1 + k, 0, lastr));
        for (size_t i = 0; i < n; i++) {
            int32_t c0 = rst_clampi(cols[i].a - 1, 0, lastc), c1 = cols[i].a;
            int32_t c2 = rst_clampi(c1 + 1, 0, lastc), c3 = rst_clampi(c1 + 2, 0, lastc);
            out[i] = rst_k_cubic4x4(r[0][c0], r[0][c1], r[0][c2], r[0][c3], r[1][c0], r[1][c1], r[1][c2], r[1][c3],
                                    r[2][c0], r[2][c1], r[2][c2], r[2][c3], r[3][c0], r[3][c1], r[3][c2], r[3][c3],
                                    cols[i].f, ry.f);
        }
        break;
    }
    case RST_FILTER_MEAN2: {
        const uint32_t *mid = rst_row(src, ry.a), *last = rst_row(src, ry.b);
        for (size_t i = 0; i < n; i++) {
            const rst_tap &c = cols[i];
            out[i] = rst_mean4(mid[c.a], mid[c.b], last[c.a], last[c.b]);
        }
        break;
    }
    case RST_FILTER_AREA:
        for (size_t i = 0; i < n; i++)
            out[i] = rst_area_pixel(src, cols[i], ry, job->area_float);
        break;
    }
}

void rst_filter_run(const rst_scaled_map *m, rst_image *dst, const rst_image *src, const rst_filter_job *job)
{
    const int32_t n = m->x_end - m->x_start + 1;
    std::vector<rst_tap> cols((size_t)n);
    for (int32_t i = 0; i < n; i++)
        cols[(size_t)i] = rst_make_tap(&m->col, (int64_t)m->x_start + i - m->dx1, m->sx1, m->src_w, job);
    std::vector<uint32_t> tmp(job->combine == RST_COMBINE_STORE ? 0 : (size_t)n);
    for (int32_t y = m->y_start; y <= m->y_end; y++) {
        int32_t sy;
        if (!rst_map_row(m, y, &sy))
            continue;
        rst_tap ry = rst_make_tap(&m->row, (int64_t)y - m->dy1, m->sy1, m->src_h, job);
        uint32_t *d = rst_row_w(dst, y) + m->x_start;
        if (job->combine == RST_COMBINE_STORE) {
            rst_filter_row(src, cols, ry, job, d);
            continue;
        }
        rst_filter_row(src, cols, ry, job, tmp.data());
        if (job->combine == RST_COMBINE_OVER) {
            for (int32_t i = 0; i < n; i++)
                rst_k_px_blend(d + i, tmp[(size_t)i]);
        } else {
            for (int32_t i = 0; i < n; i++)
                rst_k_px_add(d + i, tmp[(size_t)i]);
        }
    }
}
