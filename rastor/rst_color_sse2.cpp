// Colour-space kernels, SSE2 paths: the rules of rst_color.cpp with the divisions and the
// fixed-point sums done in double precision, where every value involved is an exact integer
// (below 2^53) and a truncating conversion of a non-negative quotient equals the integer division.
#include <emmintrin.h>
#include <stdint.h>

#include "rst_kernels_sse2.h"

// a div b, truncating, for non-negative a and positive b.
static inline int32_t div_sd(int32_t a, int32_t b)
{
    __m128d z = _mm_setzero_pd();
    return _mm_cvttsd_si32(_mm_div_sd(_mm_cvtsi32_sd(z, a), _mm_cvtsi32_sd(z, b)));
}

static inline int32_t hls_byte(int32_t x)
{
    return div_sd(x * 255 + 12000, 24000);
}

RST_SSE2_ENTRY uint32_t rst_k_rgb_to_hls_sse2(uint32_t pixel)
{
    // Maximum and minimum of the three channels in 16-bit lanes.
    __m128i v = _mm_unpacklo_epi8(_mm_cvtsi32_si128((int)(pixel & 0x00FFFFFFu)), _mm_setzero_si128());
    __m128i sh = _mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 0, 2, 1));
    __m128i sh2 = _mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 1, 0, 2));
    int32_t mx = _mm_cvtsi128_si32(_mm_max_epi16(_mm_max_epi16(v, sh), sh2)) & 0xFFFF;
    int32_t mn = _mm_cvtsi128_si32(_mm_min_epi16(_mm_min_epi16(v, sh), sh2)) & 0xFFFF;
    int32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    int32_t s = mx + mn;
    int32_t l = div_sd(s * 24000 + 255, 510);
    int32_t h = 16000, sat = 0;
    if (mx != mn) {
        int32_t d = mx - mn;
        int32_t dd = l <= 12000 ? s : 510 - s;
        sat = div_sd(d * 24000 + dd / 2, dd);
        int32_t half = d / 2;
        int32_t rd = div_sd((mx - r) * 4000 + half, d);
        int32_t gd = div_sd((mx - g) * 4000 + half, d);
        int32_t bd = div_sd((mx - b) * 4000 + half, d);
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

RST_SSE2_ENTRY int32_t rst_k_hue_to_rgb_sse2(int32_t lo, int32_t hi, int32_t hue)
{
    if (hue < 0)
        hue += 24000;
    if (hue > 24000)
        hue -= 24000;
    if (hue >= 4000 && hue < 12000)
        return hi;
    if (hue >= 16000)
        return lo;
    double part = hue < 4000 ? (double)hue : (double)(16000 - hue);
    // Truncation toward zero, as the integer division of the plain path, whatever the sign.
    __m128d q = _mm_set_sd(((double)hi - (double)lo) * part + 2000.0);
    return lo + _mm_cvttsd_si32(_mm_div_sd(q, _mm_set_sd(4000.0)));
}

static inline int32_t hls_internal(uint32_t x8)
{
    return (int32_t)((x8 * 6168000u + 32639u) >> 16);
}

RST_SSE2_ENTRY uint32_t rst_k_hls_to_rgb_sse2(uint32_t hls)
{
    int32_t h = hls_internal((hls >> 16) & 0xFF), s = hls_internal((hls >> 8) & 0xFF), l = hls_internal(hls & 0xFF);
    uint32_t r, g, b;
    if (s == 0) {
        r = g = b = (uint32_t)hls_byte(l);
    } else {
        int32_t m2 = l <= 12000 ? div_sd(l * (24000 + s) + 12000, 24000) : l + s - div_sd(l * s + 12000, 24000);
        int32_t m1 = 2 * l - m2;
        r = (uint32_t)hls_byte(rst_k_hue_to_rgb_sse2(m1, m2, h + 8000)) & 0xFF;
        g = (uint32_t)hls_byte(rst_k_hue_to_rgb_sse2(m1, m2, h)) & 0xFF;
        b = (uint32_t)hls_byte(rst_k_hue_to_rgb_sse2(m1, m2, h - 8000)) & 0xFF;
    }
    return (hls & 0xFF000000u) | (r << 16) | (g << 8) | b;
}

// Four 32-bit lanes holding B, G, R and a spare: floor(lane / 65536) - 256 (each sum carries a
// bias of 2^24 that keeps it positive, so truncation is the floor), clamped to bytes and packed
// as the low three bytes of a word.
static inline uint32_t pack_fixed(__m128d lo, __m128d hi)
{
    const __m128d scale = _mm_set1_pd(1.0 / 65536.0);
    __m128i q = _mm_unpacklo_epi64(_mm_cvttpd_epi32(_mm_mul_pd(lo, scale)), _mm_cvttpd_epi32(_mm_mul_pd(hi, scale)));
    q = _mm_sub_epi32(q, _mm_set1_epi32(256));
    q = _mm_packs_epi32(q, q);
    q = _mm_packus_epi16(q, q);
    return (uint32_t)_mm_cvtsi128_si32(q) & 0x00FFFFFFu;
}

static const double fixed_bias = 16777216.0;

RST_SSE2_ENTRY uint32_t rst_k_rgb_to_ycc_sse2(uint32_t pixel)
{
    __m128d r = _mm_set1_pd((double)((pixel >> 16) & 0xFF));
    __m128d g = _mm_set1_pd((double)((pixel >> 8) & 0xFF));
    __m128d b = _mm_set1_pd((double)(pixel & 0xFF));
    // Lanes (Cb, Cr) and (Y, spare); Cr and Cb gain their 128 offset as 128 * 65536 in the bias.
    const double chroma_bias = fixed_bias + 128.0 * 65536.0;
    __m128d cbcr = _mm_add_pd(
        _mm_add_pd(_mm_mul_pd(r, _mm_set_pd(32768.0, -11059.0)), _mm_mul_pd(g, _mm_set_pd(-27439.0, -21709.0))),
        _mm_add_pd(_mm_mul_pd(b, _mm_set_pd(-5329.0, 32768.0)), _mm_set1_pd(chroma_bias)));
    __m128d y = _mm_add_pd(_mm_add_pd(_mm_mul_pd(r, _mm_set_pd(0.0, 19595.0)), _mm_mul_pd(g, _mm_set_pd(0.0, 38470.0))),
                           _mm_add_pd(_mm_mul_pd(b, _mm_set_pd(0.0, 7471.0)), _mm_set1_pd(fixed_bias + 32768.0)));
    return (pixel & 0xFF000000u) | pack_fixed(cbcr, y);
}

RST_SSE2_ENTRY uint32_t rst_k_ycc_to_rgb_sse2(uint32_t ycc)
{
    __m128d y = _mm_set1_pd((double)((ycc >> 16) & 0xFF) * 65536.0 + 32768.0 + fixed_bias);
    __m128d cr = _mm_set1_pd((double)((int32_t)((ycc >> 8) & 0xFF) - 128));
    __m128d cb = _mm_set1_pd((double)((int32_t)(ycc & 0xFF) - 128));
    // Lanes (B, G) and (R, spare).
    __m128d bg = _mm_add_pd(
        y, _mm_add_pd(_mm_mul_pd(cr, _mm_set_pd(-46802.0, 0.0)), _mm_mul_pd(cb, _mm_set_pd(-22553.0, 116130.0))));
    __m128d rs = _mm_add_pd(y, _mm_mul_pd(cr, _mm_set_pd(0.0, 91881.0)));
    return (ycc & 0xFF000000u) | pack_fixed(bg, rs);
}
