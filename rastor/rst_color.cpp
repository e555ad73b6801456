// Colour-space kernels, plain paths: RGB to and from HLS and YCbCr.
//
// HLS runs on an internal scale of 0..24,000 (a sixth of the hue circle is 4,000; a grey has hue
// 16,000). A byte X8 becomes (X8 * 6,168,000 + 32,639) >> 16 and an internal X becomes the byte
// (X * 255 + 12,000) div 24,000. Every division truncates; all dividends are non-negative as the
// kernels call each other, and every divisor is at least 1 (a grey is handled before dividing).
//
// YCbCr is the full-range JFIF transform in 16.16 fixed point; shifts are floors (Cr and Cb are
// not rounded, Y and the way back are), and each result byte is clamped to 0..255.
#include <stdint.h>

#include "rst_core.h"
#include "rst_kernels.h"
#include "rst_kernels_sse2.h"

static inline int32_t hls_byte(int32_t x)
{
    return (x * 255 + 12000) / 24000;
}

static inline int32_t hls_internal(uint32_t x8)
{
    return (int32_t)((x8 * 6168000u + 32639u) >> 16);
}

static inline uint32_t clamp_byte(int32_t v)
{
    return v < 0 ? 0 : v > 255 ? 255 : (uint32_t)v;
}

// floor(v / 65536) for v above -2^24, without relying on how >> treats a negative number.
static inline int32_t floor_shift16(int32_t v)
{
    return ((v + 0x1000000) >> 16) - 256;
}

uint32_t rst_k_rgb_to_hls(uint32_t pixel)
{
    if (rst_cpu_level >= 2)
        return rst_k_rgb_to_hls_sse2(pixel);
    int32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    int32_t mx = r > g ? r : g, mn = r < g ? r : g;
    mx = b > mx ? b : mx;
    mn = b < mn ? b : mn;
    int32_t s = mx + mn;
    int32_t l = (s * 24000 + 255) / 510;
    int32_t h = 16000, sat = 0;
    if (mx != mn) {
        int32_t d = mx - mn;
        int32_t dd = l <= 12000 ? s : 510 - s;
        sat = (d * 24000 + dd / 2) / dd;
        int32_t rd = ((mx - r) * 4000 + d / 2) / d;
        int32_t gd = ((mx - g) * 4000 + d / 2) / d;
        int32_t bd = ((mx - b) * 4000 + d / 2) / d;
        if (r == mx)
            h = bd - gd;
        else if (g == mx)
            h = 8000 + rd - bd;
        else
            h = 16000 + gd - rd;
        if (h < 0)
            h += 24000;
        if (h > 24000)
            h -= 24000;
    }
    return (pixel & 0xFF000000u) | ((uint32_t)hls_byte(h) << 16) | ((uint32_t)hls_byte(sat) << 8) |
           (uint32_t)hls_byte(l);
}

int32_t rst_k_hue_to_rgb(int32_t lo, int32_t hi, int32_t hue)
{
    if (rst_cpu_level >= 2)
        return rst_k_hue_to_rgb_sse2(lo, hi, hue);
    if (hue < 0)
        hue += 24000;
    if (hue > 24000)
        hue -= 24000;
    if (hue < 4000)
        return lo + (int32_t)((((int64_t)hi - lo) * hue + 2000) / 4000);
    if (hue < 12000)
        return hi;
    if (hue < 16000)
        return lo + (int32_t)((((int64_t)hi - lo) * (16000 - hue) + 2000) / 4000);
    return lo;
}

uint32_t rst_k_hls_to_rgb(uint32_t hls)
{
    if (rst_cpu_level >= 2)
        return rst_k_hls_to_rgb_sse2(hls);
    int32_t h = hls_internal((hls >> 16) & 0xFF), s = hls_internal((hls >> 8) & 0xFF), l = hls_internal(hls & 0xFF);
    uint32_t r, g, b;
    if (s == 0) {
        r = g = b = (uint32_t)hls_byte(l);
    } else {
        int32_t m2 = l <= 12000 ? (l * (24000 + s) + 12000) / 24000 : l + s - (l * s + 12000) / 24000;
        int32_t m1 = 2 * l - m2;
        r = (uint32_t)hls_byte(rst_k_hue_to_rgb(m1, m2, h + 8000)) & 0xFF;
        g = (uint32_t)hls_byte(rst_k_hue_to_rgb(m1, m2, h)) & 0xFF;
        b = (uint32_t)hls_byte(rst_k_hue_to_rgb(m1, m2, h - 8000)) & 0xFF;
    }
    return (hls & 0xFF000000u) | (r << 16) | (g << 8) | b;
}

uint32_t rst_k_rgb_to_ycc(uint32_t pixel)
{
    if (rst_cpu_level >= 2)
        return rst_k_rgb_to_ycc_sse2(pixel);
    int32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    int32_t y = (19595 * r + 38470 * g + 7471 * b + 32768) >> 16;
    int32_t cr = floor_shift16(32768 * r - 27439 * g - 5329 * b) + 128;
    int32_t cb = floor_shift16(-11059 * r - 21709 * g + 32768 * b) + 128;
    return (pixel & 0xFF000000u) | (clamp_byte(y) << 16) | (clamp_byte(cr) << 8) | clamp_byte(cb);
}

uint32_t rst_k_ycc_to_rgb(uint32_t ycc)
{
    if (rst_cpu_level >= 2)
        return rst_k_ycc_to_rgb_sse2(ycc);
    int32_t y = (ycc >> 16) & 0xFF, cr = (int32_t)((ycc >> 8) & 0xFF) - 128, cb = (int32_t)(ycc & 0xFF) - 128;
    int32_t r = floor_shift16(y * 65536 + 91881 * cr + 32768);
    int32_t g = floor_shift16(y * 65536 - 46802 * cr - 22553 * cb + 32768);
    int32_t b = floor_shift16(y * 65536 + 116130 * cb + 32768);
    return (ycc & 0xFF000000u) | (clamp_byte(r) << 16) | (clamp_byte(g) << 8) | clamp_byte(b);
}
