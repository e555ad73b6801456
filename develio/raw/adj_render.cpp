// Display conversion: two-neighbour sharpening and the 8-bit tables, pixel by pixel.
#include "adj_render.h"
#include "adj_curves.h"
#include "adj_render_rows.h"
#include "raw_image.h"
#include "rst_core.h"
#include "util_bands.h"
#include <math.h>

double adj_sharpness = 0.0;

// The engine's limits for one image; a larger source cannot be mirrored pixel for pixel.
static const uint32_t adj_max_side = 65536;
static const uint64_t adj_max_pixels = 100000000;

int32_t adj_filter_strength(double level)
{
    if (!(level > 0.0))
        return 0;
    double k = pow(level, 1.5) * 8192.0;
    if (k > 8192.0)
        return 8192;
    return (int32_t)k;
}

static inline uint32_t adj_lookup(const uint8_t *lut_r, const uint8_t *lut_g, const uint8_t *lut_b, uint32_t r,
                                  uint32_t g, uint32_t b)
{
    return ((uint32_t)lut_r[r] << 16) | ((uint32_t)lut_g[g] << 8) | lut_b[b];
}

// c + ((L + U - 2c)·k + 2048) >> 12, with a flooring shift, clamped to 0..65535. The term stays
// within ±131,070 × 8,192, inside 32-bit range.
static inline uint32_t adj_sharpen(int32_t c, int32_t left, int32_t up, int32_t k)
{
    int32_t v = c + (((left + up - 2 * c) * k + 2048) >> 12);
    if (v < 0)
        return 0;
    return v > 65535 ? 65535u : (uint32_t)v;
}

void adj_render_span_plain(const uint16_t *s, const uint16_t *up, uint32_t x_begin, uint32_t x_end, int32_t k,
                           uint32_t *d)
{
    const uint8_t *lut_r = curve_lut8[ADJ_RED], *lut_g = curve_lut8[ADJ_GREEN], *lut_b = curve_lut8[ADJ_BLUE];
    for (uint32_t x = x_begin; x < x_end; x++) {
        const uint16_t *c = s + 3 * x, *u = up + 3 * x, *l = x ? c - 3 : c;
        d[x] = adj_lookup(lut_r, lut_g, lut_b, adj_sharpen(c[0], l[0], u[0], k), adj_sharpen(c[1], l[1], u[1], k),
                          adj_sharpen(c[2], l[2], u[2], k));
    }
}

// The neighbours are always unfiltered source samples, so the row above is read straight from
// the source instead of being kept in a row buffer.
void adj_render_row_plain(const uint16_t *s, const uint16_t *up, uint32_t width, int32_t k, uint32_t *d)
{
    if (k > 0) {
        adj_render_span_plain(s, up, 0, width, k, d);
        return;
    }
    const uint8_t *lut_r = curve_lut8[ADJ_RED], *lut_g = curve_lut8[ADJ_GREEN], *lut_b = curve_lut8[ADJ_BLUE];
    for (uint32_t x = 0; x < width; x++, s += 3)
        d[x] = adj_lookup(lut_r, lut_g, lut_b, s[0], s[1], s[2]);
}

struct adj_render_job {
    const uint8_t *src;
    uint32_t src_stride; // bytes
    uint32_t width, height;
    uint32_t *dst;
    uint32_t dst_stride; // pixels
    int32_t k;
    bool simd;
};

// One band of rows. The upper neighbours are source rows, so a band's first row reads the row
// above the band.
static void adj_render_band(void *ctx, uint32_t index, uint32_t count)
{
    const adj_render_job *job = (const adj_render_job *)ctx;
    uint32_t first = (uint32_t)util_band_start(job->height, index, count);
    uint32_t end = (uint32_t)util_band_start(job->height, index + 1, count);
    for (uint32_t y = first; y < end; y++) {
        const uint16_t *s = (const uint16_t *)(job->src + (size_t)y * job->src_stride);
        const uint16_t *up = y ? (const uint16_t *)(job->src + (size_t)(y - 1) * job->src_stride) : s;
        uint32_t *d = job->dst + (size_t)y * job->dst_stride;
        if (job->simd)
            adj_render_row_sse2(s, up, job->width, job->k, d);
        else
            adj_render_row_plain(s, up, job->width, job->k, d);
    }
}

int adj_render_threads = 0;

// The source must be a global block holding every row it claims, three samples per pixel.
static bool adj_source_usable(const raw48_image *src)
{
    if (!src->pixels || src->width == 0 || src->height == 0)
        return false;
    if ((uint64_t)src->stride < (uint64_t)src->width * RAW48_BYTES_PER_PIXEL)
        return false;
    uint64_t need = (uint64_t)src->stride * (src->height - 1) + (uint64_t)src->width * RAW48_BYTES_PER_PIXEL;
    return GlobalSize(src->pixels) >= need;
}

int adj_render_display(const raw48_image *src, rst_image *dst)
{
    if (!src || !dst || !adj_source_usable(src))
        return 0;
    // The engine would make a smaller image than asked; converting into it would write past its
    // end, and freeing the old one first would lose the picture shown.
    if (src->width > adj_max_side || src->height > adj_max_side || (uint64_t)src->width * src->height > adj_max_pixels)
        return 0;

    if (!rst_image_refresh(dst)) {
        rst_image_free(dst);
        if (rst_image_create(dst, (int32_t)src->width, (int32_t)src->height) != 1)
            return 0;
    } else if (dst->width != src->width || dst->height != src->height) {
        if (rst_image_create(dst, (int32_t)src->width, (int32_t)src->height) != 1)
            return 0;
    }
    if (dst->width != src->width || dst->height != src->height || dst->stride < src->width)
        return 0;
    uint32_t *pixels = rst_lock(dst, 0);
    if (!pixels)
        return 0;

    adj_render_job job;
    job.src = (const uint8_t *)src->pixels;
    job.src_stride = src->stride;
    job.width = src->width;
    job.height = src->height;
    job.dst = pixels;
    job.dst_stride = dst->stride;
    job.k = adj_filter_strength(adj_sharpness);
    job.simd = rst_cpu_level >= 2;
    // Rows in bands on several processors when the picture is large enough; every band writes
    // its own rows, so the words are those of one pass.
    uint32_t bands =
        util_band_count((uint64_t)job.width * job.height, UTIL_BAND_MIN_PIXELS, job.height, adj_render_threads);
    int ok = util_run_bands(bands, adj_render_band, &job);
    rst_unlock(dst, 0);
    return ok ? 1 : 0;
}
