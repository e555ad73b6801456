// Single-precision passes of the bicubic kernel: the four channels of a cubic in one SSE register.
#include "rst_blit_map.h"

#include <emmintrin.h>

#include "rst_kernels_sse2.h"

static inline __m128 rst_px_to_ps(uint32_t px)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i v = _mm_unpacklo_epi8(_mm_cvtsi32_si128((int)px), zero);
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(v, zero));
}

struct rst_powers {
    __m128 s, s2, s3;
};

// s = x / 256 is exact in single precision; its powers are rounded as the kernel orders them.
static inline rst_powers rst_powers_of(int32_t x)
{
    rst_powers p;
    p.s = _mm_set1_ps((float)x / 256.0f);
    p.s2 = _mm_mul_ps(p.s, p.s);
    p.s3 = _mm_mul_ps(p.s2, p.s);
    return p;
}

// f(s) over four samples, each operation rounded to single precision in the kernel's fixed
// order, then rounded to the nearest integer (ties to even, the default MXCSR mode) within
// 0..255; clamping to the integer bounds before rounding gives the same value as after.
static inline uint32_t rst_cubic_ps(uint32_t q0, uint32_t q1, uint32_t q2, uint32_t q3, const rst_powers &w)
{
    __m128 p0 = rst_px_to_ps(q0), p1 = rst_px_to_ps(q1), p2 = rst_px_to_ps(q2), p3 = rst_px_to_ps(q3);
    __m128 a = _mm_sub_ps(_mm_sub_ps(_mm_add_ps(p3, p1), p2), p0);
    __m128 b = _mm_sub_ps(_mm_sub_ps(p0, p1), a);
    __m128 c = _mm_sub_ps(p2, p0);
    __m128 v = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(a, w.s3), _mm_mul_ps(b, w.s2)), _mm_mul_ps(c, w.s)), p1);
    v = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255.0f));
    __m128i r = _mm_cvtps_epi32(v);
    r = _mm_packs_epi32(r, r);
    return (uint32_t)_mm_cvtsi128_si32(_mm_packus_epi16(r, r));
}

RST_SSE2_ENTRY uint32_t rst_cubic1d_sse2(uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3, int32_t x)
{
    return rst_cubic_ps(p0, p1, p2, p3, rst_powers_of(x));
}

RST_SSE2_ENTRY void rst_cubic_hrow_sse2(uint32_t *out, const uint32_t *row, const rst_tap *cols, int32_t n,
                                        int32_t last)
{
    for (int32_t i = 0; i < n; i++) {
        int32_t c1 = cols[i].a;
        int32_t c0 = c1 > 0 ? c1 - 1 : 0, c2 = c1 < last ? c1 + 1 : last, c3 = c1 + 2 <= last ? c1 + 2 : last;
        out[i] = rst_cubic_ps(row[c0], row[c1], row[c2], row[c3], rst_powers_of(cols[i].f));
    }
}

RST_SSE2_ENTRY void rst_cubic_vrow_sse2(uint32_t *out, const uint32_t *const h[4], int32_t n, int32_t y)
{
    const rst_powers w = rst_powers_of(y);
    for (int32_t i = 0; i < n; i++)
        out[i] = rst_cubic_ps(h[0][i], h[1][i], h[2][i], h[3][i], w);
}
