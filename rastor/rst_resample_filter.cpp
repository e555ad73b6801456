// Filtered transfers over the scaled mapping: bilinear, bicubic, the 2 x 2 mean and the area mean.
#include "rst_blit_map.h"

#include <vector>

#include "rst_blit.h"
#include "rst_kernels.h"

static rst_tap rst_make_tap(const rst_map_axis *ax, int64_t k, int32_t origin, int32_t size, const rst_filter_job *job)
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

uint32_t rst_area_div(uint64_t sum, uint64_t n, bool area_float)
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
    // 64 bits: a block of a very large plain-memory image can hold more than 2^32 pixels.
    uint64_t cols = (uint64_t)(cx.b - cx.a + 1), n = cols * (uint64_t)(ry.b - ry.a + 1);
    if (n < 2)
        return rst_row(src, ry.f)[cx.f];
    const uint32_t m = 0x00FF00FFu;
    if (n <= 256) {
        // Small blocks: two bytes per 32-bit lane pair, no lane can pass 65,535.
        uint32_t rb = 0, gt = 0;
        for (int32_t y = ry.b; y >= ry.a; y--) {
            const uint32_t *row = rst_row(src, y);
            for (int32_t x = cx.b; x >= cx.a; x--) {
                rb += row[x] & m;
                gt += (row[x] >> 8) & m;
            }
        }
        return rst_area_div(rb & 0xFFFF, n, area_float) | rst_area_div(gt & 0xFFFF, n, area_float) << 8 |
               rst_area_div(rb >> 16, n, area_float) << 16 | rst_area_div(gt >> 16, n, area_float) << 24;
    }
    if (rst_cpu_level >= 2 && cols >= 16) {
        uint64_t sums[4] = {0, 0, 0, 0};
        for (int32_t y = ry.b; y >= ry.a; y--) {
            const uint32_t *row = rst_row(src, y);
            for (int32_t x = cx.a; x <= cx.b; x += 65536)
                rst_area_sum_sse2(row + x, cx.b - x + 1 < 65536 ? cx.b - x + 1 : 65536, sums);
        }
        return rst_area_div(sums[0], n, area_float) | rst_area_div(sums[1], n, area_float) << 8 |
               rst_area_div(sums[2], n, area_float) << 16 | rst_area_div(sums[3], n, area_float) << 24;
    }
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

// The horizontal passes of the bicubic filter depend only on the source row, so each source
// row's pass over all columns is kept while the next destination rows still need it.
struct rst_row_cache {
    int32_t key[4] = {-1, -1, -1, -1};
    std::vector<uint32_t> rows[4];
    // The enlarging bilinear rows' terms of the source row pair terms_up, terms_lo; the column
    // fractions among them once any pair was made.
    int32_t terms_up = -1, terms_lo = -1;
    bool fractions_made = false;
    std::vector<uint32_t> terms;
};

static const uint32_t *rst_cubic_hrow(rst_row_cache *cache, const rst_image *src, const std::vector<rst_tap> &cols,
                                      int32_t r, const int32_t (&needed)[4])
{
    for (int k = 0; k < 4; k++)
        if (cache->key[k] == r)
            return cache->rows[k].data();
    int slot = 0;
    for (int k = 0; k < 4; k++) {
        bool busy = false;
        for (int j = 0; j < 4; j++)
            busy = busy || cache->key[k] == needed[j];
        if (!busy) {
            slot = k;
            break;
        }
    }
    std::vector<uint32_t> &out = cache->rows[slot];
    out.resize(cols.size());
    const uint32_t *row = rst_row(src, r);
    const int32_t n = (int32_t)cols.size(), last = (int32_t)src->width - 1;
    if (rst_cpu_level >= 2) {
        rst_cubic_hrow_sse2(out.data(), row, cols.data(), n, last);
    } else {
        for (int32_t i = 0; i < n; i++) {
            int32_t c1 = cols[(size_t)i].a;
            out[(size_t)i] =
                rst_cubic1d_fixed(row[rst_clampi(c1 - 1, 0, last)], row[c1], row[rst_clampi(c1 + 1, 0, last)],
                                  row[rst_clampi(c1 + 2, 0, last)], cols[(size_t)i].f);
        }
    }
    cache->key[slot] = r;
    return out.data();
}

// Fills out[0 .. n-1] with the filtered pixels of one destination row.
static void rst_filter_row(const rst_image *src, const std::vector<rst_tap> &cols, const rst_tap &ry,
                           const rst_filter_job *job, rst_row_cache *cache, uint32_t *out)
{
    const size_t n = cols.size();
    switch (job->filter) {
    case RST_FILTER_BILINEAR: {
        const uint32_t *up = rst_row(src, ry.a), *lo = rst_row(src, ry.b);
        uint32_t fy = (uint32_t)ry.f;
        if (rst_cpu_level >= 2) {
            // Enlarging in x: neighbours share source columns, whose terms are prepared once.
            size_t span = (size_t)(cols[n - 1].a - cols[0].a + 1);
            if (span <= n) {
                int state = cache->terms_up == ry.a && cache->terms_lo == ry.b ? 2 : cache->fractions_made ? 1 : 0;
                cache->terms.resize(n * 8);
                rst_bilinear_row_enlarge_sse2(out, up, lo, cols.data(), (int32_t)n, fy, cache->terms.data(), state);
                cache->terms_up = ry.a;
                cache->terms_lo = ry.b;
                cache->fractions_made = true;
            } else {
                rst_bilinear_row_sse2(out, up, lo, cols.data(), (int32_t)n, fy);
            }
            break;
        }
        for (size_t i = 0; i < n; i++) {
            const rst_tap &c = cols[i];
            out[i] = rst_bilerp(up[c.a], up[c.b], lo[c.a], lo[c.b], (uint32_t)c.f, fy);
        }
        break;
    }
    case RST_FILTER_CUBIC: {
        // Rows sy - 1 .. sy + 2 clamped into the source: edges repeat.
        const int32_t lastr = (int32_t)src->height - 1;
        int32_t needed[4];
        for (int k = 0; k < 4; k++)
            needed[k] = rst_clampi(ry.a - 1 + k, 0, lastr);
        const uint32_t *h[4];
        for (int k = 0; k < 4; k++)
            h[k] = rst_cubic_hrow(cache, src, cols, needed[k], needed);
        if (rst_cpu_level >= 2) {
            rst_cubic_vrow_sse2(out, h, (int32_t)n, ry.f);
        } else {
            for (size_t i = 0; i < n; i++)
                out[i] = rst_cubic1d_fixed(h[0][i], h[1][i], h[2][i], h[3][i], ry.f);
        }
        break;
    }
    case RST_FILTER_MEAN2: {
        const uint32_t *mid = rst_row(src, ry.a), *last = rst_row(src, ry.b);
        if (rst_cpu_level >= 2) {
            rst_mean2_row_sse2(out, mid, last, cols.data(), (int32_t)n);
            break;
        }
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
    rst_row_cache cache;
    for (int32_t y = m->y_start; y <= m->y_end; y++) {
        int32_t sy;
        if (!rst_map_row(m, y, &sy))
            continue;
        rst_tap ry = rst_make_tap(&m->row, (int64_t)y - m->dy1, m->sy1, m->src_h, job);
        uint32_t *d = rst_row(dst, y) + m->x_start;
        if (job->combine == RST_COMBINE_STORE) {
            rst_filter_row(src, cols, ry, job, &cache, d);
            continue;
        }
        rst_filter_row(src, cols, ry, job, &cache, tmp.data());
        if (job->combine == RST_COMBINE_OVER) {
            for (int32_t i = 0; i < n; i++)
                rst_k_px_blend(d + i, tmp[(size_t)i]);
        } else {
            for (int32_t i = 0; i < n; i++)
                rst_k_px_add(d + i, tmp[(size_t)i]);
        }
    }
}
