// Engine-private: the fixed-point scaled mapping shared by the blits, the resampler and the sprite
// blits, and the small pixel filters they have in common.
//
// Per axis a destination offset k (x - dx1) maps to the source position (k * step) >> shift, a
// fixed-point number with `shift` fraction bits. The "start" convention samples that position
// (with its top 8 fraction bits as the filter fraction); the "end" convention, used by the means,
// takes ((k + 1) * step >> shift) - 1 as the last source index the destination pixel covers.
#pragma once
#include "rst_core.h"
#include "rst_internal.h" // rst_row

struct rst_map_axis {
    int32_t shift; // 11..24
    // The full quotient. Only a destination span of one pixel can need more than 31 bits, and
    // a step of 0 or below (an extreme enlargement) maps every offset to the first source index.
    int64_t step;
};

struct rst_scaled_map {
    rst_map_axis col, row;
    int32_t dx1, dy1;       // destination origin (offset 0)
    int32_t sx1, sy1;       // source origin
    int32_t src_w, src_h;   // source size
    int32_t x_start, x_end; // destination columns whose source column lies inside the source
    int32_t y_start, y_end; // destination rows to visit; each is still tested by rst_map_row
};

void rst_map_axis_init(rst_map_axis *a, int64_t n_src, int64_t n_dst);

// Source index of destination offset k, start convention.
static inline int32_t rst_map_pos(const rst_map_axis *a, int64_t k)
{
    return (int32_t)((k * a->step) >> a->shift);
}

// Filter fraction (0..255) of destination offset k, start convention.
static inline int32_t rst_map_frac(const rst_map_axis *a, int64_t k)
{
    return (int32_t)(((k * a->step) >> (a->shift - 8)) & 255);
}

// Last source index covered by destination offset k, end convention (-1 for k = -1).
static inline int32_t rst_map_end(const rst_map_axis *a, int64_t k)
{
    return (int32_t)((((k + 1) * a->step) >> a->shift) - 1);
}

// Sets up both axes, the column range and the row range for n_sx columns from sx1 and n_sy rows
// from sy1 of src onto (dx1, dy1)-(dx2, dy2) of dst (both locked). With clip, columns and rows
// are limited to the thread's clip rectangle. False when no column is left to draw.
bool rst_map_setup(rst_scaled_map *m, const rst_image *dst, int32_t dx1, int32_t dy1, int32_t dx2, int32_t dy2,
                   const rst_image *src, int32_t sx1, int32_t sy1, int64_t n_sx, int64_t n_sy, bool clip,
                   const rst_thread_ctx *ctx);

// Source row of destination row y (start convention); false when the row is outside the source.
bool rst_map_row(const rst_scaled_map *m, int32_t y, int32_t *sy);

// Refresh, width test and locks shared by the filtered transfers: refreshes dst then src, refuses
// a source 0 pixels wide, locks dst then src (status 2, then 1). False (nothing left locked)
// when any step fails.
bool rst_blit_begin(rst_thread_ctx *ctx, rst_image *dst, rst_image *src);
// The locks alone: dst then src (status 2, then 1). False (nothing left locked) when one fails.
bool rst_blit_lock_pair(rst_thread_ctx *ctx, rst_image *dst, rst_image *src);
void rst_blit_end(rst_image *dst, rst_image *src);

// Per-byte floor of the mean of four pixels, B with R and G with T paired in 32-bit lanes.
static inline uint32_t rst_mean4(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    if (a == b && a == c && a == d)
        return a;
    const uint32_t m = 0x00FF00FFu;
    uint32_t rb = (a & m) + (b & m) + (c & m) + (d & m);
    uint32_t gt = ((a >> 8) & m) + ((b >> 8) & m) + ((c >> 8) & m) + ((d >> 8) & m);
    return ((rb >> 2) & m) | ((gt << 6) & 0xFF00FF00u);
}

// Bilinear mix: p00 upper left, p10 upper right, p01 lower left, p11 lower right; fx, fy 0..255.
// Each byte is the floor of the weighted sum / 256. A lane sum stays below 65,536, so the two
// lanes of a word never carry into each other.
static inline uint32_t rst_bilerp(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t fx, uint32_t fy)
{
    if (p00 == p10 && p00 == p01 && p00 == p11)
        return p00;
    const uint32_t m = 0x00FF00FFu;
    uint32_t w11 = (fx * fy) >> 8, w10 = fx - w11, w01 = fy - w11, w00 = 256 - fx - fy + w11;
    uint32_t rb = (p00 & m) * w00 + (p10 & m) * w10 + (p01 & m) * w01 + (p11 & m) * w11;
    uint32_t gt = ((p00 >> 8) & m) * w00 + ((p10 >> 8) & m) * w10 + ((p01 >> 8) & m) * w01 + ((p11 >> 8) & m) * w11;
    return ((rb >> 8) & m) | (gt & 0xFF00FF00u);
}

static inline int32_t rst_clampi(int32_t v, int32_t lo, int32_t hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Two-pixel paths of the composite blit's over and behind modes on rows of equal width. Each
// works pairs while three or more pixels remain and returns how many it did; the caller passes
// the rest through the per-pixel kernels. Same results as the kernels.
int32_t rst_blit_row_over_sse2(uint32_t *d, const uint32_t *s, int32_t n);
int32_t rst_blit_row_behind_sse2(uint32_t *d, const uint32_t *s, int32_t n);

// Filters of the resampler and the sprite blits, run over the rows and columns of a mapping.
enum rst_filter_kind { RST_FILTER_BILINEAR, RST_FILTER_CUBIC, RST_FILTER_MEAN2, RST_FILTER_AREA };
enum rst_combine_kind { RST_COMBINE_STORE, RST_COMBINE_OVER, RST_COMBINE_ADD };

struct rst_filter_job {
    rst_filter_kind filter;
    // Means only: true takes a destination pixel's span as ending at e(k) = ((k + 1) * step >> s) - 1,
    // false as ending at its sampled position (k * step) >> s. Either way the span starts after
    // the previous destination pixel's end, computed from the neighbour, never carried over.
    bool end_convention;
    // Area mean: the division of the single-precision path at rst_cpu_level 2 or more; without
    // it the reciprocal form is used on every processor.
    bool area_float;
    rst_combine_kind combine;
};

// Draws every visited row of the mapping with the filter; both images are locked.
void rst_filter_run(const rst_scaled_map *m, rst_image *dst, const rst_image *src, const rst_filter_job *job);

// Mean of the area mean's per-byte sum over n pixels (n >= 2).
uint32_t rst_area_div(uint64_t sum, uint64_t n, bool area_float);

// Per destination column or row: two source indices and a fraction, meaning per filter
// bilinear: sample, right/lower neighbour, fraction; cubic: sample, -, fraction;
// 2 x 2 mean: middle index, last index; area mean: first index, last index (first > last:
// empty), fallback index.
struct rst_tap {
    int32_t a, b, f;
};

// Four-bytes-at-once rows of the bilinear filter and the 2 x 2 mean (same results as
// rst_bilerp and rst_mean4), and the per-byte sums of the area mean over one source run.
void rst_bilinear_row_sse2(uint32_t *out, const uint32_t *up, const uint32_t *lo, const rst_tap *cols, int32_t n,
                           uint32_t fy);
// The enlarging row keeps its terms between calls (8 words per destination column): terms_state
// 0 when none are made, 1 when only the column fractions are (another source row pair), 2 when
// all are for this row pair.
void rst_bilinear_row_enlarge_sse2(uint32_t *out, const uint32_t *up, const uint32_t *lo, const rst_tap *cols,
                                   int32_t n, uint32_t fy, uint32_t *terms, int terms_state);
void rst_mean2_row_sse2(uint32_t *out, const uint32_t *mid, const uint32_t *last, const rst_tap *cols, int32_t n);
void rst_area_sum_sse2(const uint32_t *run, int32_t n, uint64_t sums[4]);

// One pass of the bicubic kernel: the cubic through four pixel words (every byte alike) at
// x/256 past p1, each byte rounded and clamped to 0..255 as the kernel does between its two
// passes. The kernel is a pass over each of its rows, then one down the four results.
// _sse2: the single-precision form (rst_cpu_level 2 or more); _fixed: the 8.8 form.
uint32_t rst_cubic1d_sse2(uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3, int32_t x);
uint32_t rst_cubic1d_fixed(uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3, int32_t x);
// Horizontal passes over one source row for every column tap (sample a, fraction f; the
// neighbours clamped to 0..last), and vertical passes down four such rows at fraction y.
void rst_cubic_hrow_sse2(uint32_t *out, const uint32_t *row, const rst_tap *cols, int32_t n, int32_t last);
void rst_cubic_vrow_sse2(uint32_t *out, const uint32_t *const h[4], int32_t n, int32_t y);
