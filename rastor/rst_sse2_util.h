// Inline SSE2 helpers shared by the *_sse2.cpp files, the engine's SIMD paths (the plain paths
// stay free of intrinsics, so that they remain the reference the SIMD paths are tested against).
#pragma once
#include <emmintrin.h>
#include <stdint.h>

// base + floor((other - base) * w / 256) on 16-bit lanes holding bytes, w in 0..256: computed as
// (other - base) * w + (base << 8), whose true value other * w + base * (256 - w) lies in
// 0..65,280, so the wrapping 16-bit arithmetic and a logical shift give it exactly.
static inline __m128i sse2_mix16(__m128i base16, __m128i other16, __m128i w16)
{
    __m128i v = _mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(other16, base16), w16), _mm_slli_epi16(base16, 8));
    return _mm_srli_epi16(v, 8);
}

// rst_mix of one pixel word.
static inline uint32_t sse2_mix_px(uint32_t base, uint32_t other, uint32_t w)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i r = sse2_mix16(_mm_unpacklo_epi8(_mm_cvtsi32_si128((int)base), zero),
                           _mm_unpacklo_epi8(_mm_cvtsi32_si128((int)other), zero), _mm_set1_epi16((short)w));
    return (uint32_t)_mm_cvtsi128_si32(_mm_packus_epi16(r, r));
}

// T bytes from c, the rest from r.
static inline __m128i sse2_take_t(__m128i r, __m128i c)
{
    const __m128i t = _mm_set1_epi32((int)0xFF000000u);
    return _mm_or_si128(_mm_andnot_si128(t, r), _mm_and_si128(t, c));
}

// ((p + (p >> 7)) * c) >> 8 on every byte of up to four pixels (T byte included).
static inline __m128i sse2_multiply(__m128i p, __m128i c)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i plo = _mm_unpacklo_epi8(p, zero), phi = _mm_unpackhi_epi8(p, zero);
    plo = _mm_add_epi16(plo, _mm_srli_epi16(plo, 7));
    phi = _mm_add_epi16(phi, _mm_srli_epi16(phi, 7));
    __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(plo, _mm_unpacklo_epi8(c, zero)), 8);
    __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(phi, _mm_unpackhi_epi8(c, zero)), 8);
    return _mm_packus_epi16(lo, hi);
}

// max(0, p + c - 255) on every byte: a saturating subtraction of the colour's complement.
static inline __m128i sse2_burn(__m128i p, __m128i c)
{
    return _mm_subs_epu8(p, _mm_xor_si128(c, _mm_set1_epi32(-1)));
}
