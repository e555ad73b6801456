// Small helpers shared by the engine's shape files: the drawable box and safe conversions.
#pragma once
#include "rst_core.h"
#include "rst_internal.h" // rst_row

#include <stdint.h>

// Inclusive drawable box; empty when xmax < xmin or ymax < ymin.
struct rst_box {
    int64_t xmin, ymin, xmax, ymax;
};

// The image, narrowed to the thread's clip rectangle when `clip` is set.
static inline rst_box rst_shape_box(const rst_image *img, const rst_thread_ctx *ctx, bool clip)
{
    rst_box b = {0, 0, (int64_t)img->width - 1, (int64_t)img->height - 1};
    if (clip) {
        if (ctx->clip_left > b.xmin)
            b.xmin = ctx->clip_left;
        if (ctx->clip_top > b.ymin)
            b.ymin = ctx->clip_top;
        if (ctx->clip_right < b.xmax)
            b.xmax = ctx->clip_right;
        if (ctx->clip_bottom < b.ymax)
            b.ymax = ctx->clip_bottom;
    }
    return b;
}

// Truncation toward zero that stays defined for values no int can hold: far-off shapes give
// far-off (clamped) positions instead of undefined conversions. NaN reads as `nan_value`.
static inline int64_t rst_trunc_f(float v, int64_t nan_value)
{
    if (!(v == v))
        return nan_value;
    if (v > 4.0e18f)
        return (int64_t)4000000000000000000LL;
    if (v < -4.0e18f)
        return -(int64_t)4000000000000000000LL;
    return (int64_t)v;
}

static inline int64_t rst_trunc_d(double v, int64_t nan_value)
{
    if (!(v == v))
        return nan_value;
    if (v > 4.0e18)
        return (int64_t)4000000000000000000LL;
    if (v < -4.0e18)
        return -(int64_t)4000000000000000000LL;
    return (int64_t)v;
}

static inline int rst_saturate_count(int64_t n)
{
    return n > INT32_MAX ? INT32_MAX : (int)n;
}

// trunc(a * b / c) for c != 0. Lines only ask for a minor-axis offset (|a * b / c| no larger than
// the line), so the exact integer form covers every line inside the 32-bit range whose product
// fits; wider products fall back to extended precision, which can only move a pixel that the box
// test then still checks.
static inline int64_t rst_muldiv_trunc(int64_t a, int64_t b, int64_t c)
{
    uint64_t ua = a < 0 ? 0 - (uint64_t)a : (uint64_t)a;
    uint64_t ub = b < 0 ? 0 - (uint64_t)b : (uint64_t)b;
    if (ua == 0 || ub <= (uint64_t)INT64_MAX / ua)
        return a * b / c;
    long double q = (long double)a * (long double)b / (long double)c;
    if (q > 4.0e18L)
        return (int64_t)4000000000000000000LL;
    if (q < -4.0e18L)
        return -(int64_t)4000000000000000000LL;
    return (int64_t)q;
}
