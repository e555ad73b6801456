// Single-precision path of the bicubic kernel: the four channels of a cubic in one SSE register.
#include "rst_blit_map.h"

#include <emmintrin.h>

#if defined(__i386__)
#define RST_SSE2_ENTRY __attribute__((force_align_arg_pointer))
#else
#define RST_SSE2_ENTRY
#endif

static inline __m128 rst_px_to_ps(uint32_t px)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i v = _mm_unpacklo_epi8(_mm_cvtsi32_si128((int)px), zero);
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(v, zero));
}

// f(s) over four samples, each operation rounded to single precision in the kernel's fixed
// order, then rounded to the nearest integer (ties to even, the default MXCSR mode) within
// 0..255. Clamping to integer bounds before rounding gives the same value as after.
static inline __m128 rst_cubic_ps(__m128 p0, __m128 p1, __m128 p2, __m128 p3, __m128 s, __m128 s2, __m128 s3)
{
    __m128 a = _mm_sub_ps(_mm_sub_ps(_mm_add_ps(p3, p1), p2), p0);
    __m128 b = _mm_sub_ps(_mm_sub_ps(p0, p1), a);
    __m128 c = _mm_sub_ps(p2, p0);
    __m128 v = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(a, s3), _mm_mul_ps(b, s2)), _mm_mul_ps(c, s)), p1);
    v = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255.0f));
    return _mm_cvtepi32_ps(_mm_cvtps_epi32(v));
}

RST_SSE2_ENTRY uint32_t rst_cubic4x4_float_sse2(const uint32_t *p, int32_t x, int32_t y)
{
    __m128 sx = _mm_set1_ps((float)x / 256.0f);
    __m128 sx2 = _mm_mul_ps(sx, sx);
    __m128 sx3 = _mm_mul_ps(sx2, sx);
    __m128 h[4];
    for (int r = 0; r < 4; r++) {
        const uint32_t *q = p + r * 4;
        h[r] = rst_cubic_ps(rst_px_to_ps(q[0]), rst_px_to_ps(q[1]), rst_px_to_ps(q[2]), rst_px_to_ps(q[3]), sx, sx2,
                            sx3);
    }
    __m128 sy = _mm_set1_ps((float)y / 256.0f);
    __m128 sy2 = _mm_mul_ps(sy, sy);
    __m128 sy3 = _mm_mul_ps(sy2, sy);
    __m128i v = _mm_cvtps_epi32(rst_cubic_ps(h[0], h[1], h[2], h[3], sy, sy2, sy3));
    v = _mm_packs_epi32(v, v);
    v = _mm_packus_epi16(v, v);
    return (uint32_t)_mm_cvtsi128_si32(v);
}
