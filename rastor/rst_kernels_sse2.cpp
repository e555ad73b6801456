// Pixel kernels, SSE2 paths: the same bytes as the plain paths of rst_kernels.cpp and
// rst_color.cpp, whose comments hold the rounding rules.
#include <emmintrin.h>
#include <stdint.h>

#include "rst_kernels.h"
#include "rst_kernels_sse2.h"
#include "rst_sse2_util.h"

// Per-pixel combines.

RST_SSE2_ENTRY void rst_k_px_blend_sse2(uint32_t *pixel, uint32_t colour)
{
    uint32_t t = rst_weight(colour >> 24);
    if (t == 0)
        *pixel = colour;
    else if (t != 256)
        *pixel = sse2_mix_px(colour & 0x00FFFFFFu, *pixel, t);
}

RST_SSE2_ENTRY void rst_k_px_behind_sse2(uint32_t *pixel, uint32_t colour)
{
    uint32_t w = 256 - rst_weight(*pixel >> 24);
    if (w == 0)
        *pixel = colour;
    else if (w != 256)
        *pixel = sse2_mix_px(colour, *pixel & 0x00FFFFFFu, w);
}

RST_SSE2_ENTRY void rst_k_px_blend_avg_sse2(uint32_t *pixel, uint32_t colour)
{
    uint32_t w = (rst_weight(*pixel >> 24) + rst_weight(colour >> 24)) >> 1;
    if (w == 0)
        *pixel = colour;
    else if (w != 256)
        *pixel = sse2_mix_px(colour, *pixel & 0x00FFFFFFu, w);
}

RST_SSE2_ENTRY void rst_k_px_multiply_sse2(uint32_t *pixel, uint32_t colour)
{
    __m128i c = _mm_cvtsi32_si128((int)colour);
    __m128i r = sse2_multiply(_mm_cvtsi32_si128((int)*pixel), c);
    *pixel = (uint32_t)_mm_cvtsi128_si32(sse2_take_t(r, c));
}

RST_SSE2_ENTRY void rst_k_px_burn_sse2(uint32_t *pixel, uint32_t colour)
{
    __m128i c = _mm_cvtsi32_si128((int)colour);
    __m128i r = sse2_burn(_mm_cvtsi32_si128((int)*pixel), c);
    *pixel = (uint32_t)_mm_cvtsi128_si32(sse2_take_t(r, c));
}

RST_SSE2_ENTRY void rst_k_px_add_sse2(uint32_t *pixel, uint32_t colour)
{
    __m128i r = _mm_adds_epu8(_mm_cvtsi32_si128((int)*pixel), _mm_cvtsi32_si128((int)colour));
    *pixel = (uint32_t)_mm_cvtsi128_si32(r);
}

RST_SSE2_ENTRY void rst_k_px_sub_sse2(uint32_t *pixel, uint32_t colour)
{
    __m128i r = _mm_subs_epu8(_mm_cvtsi32_si128((int)*pixel), _mm_cvtsi32_si128((int)colour));
    *pixel = (uint32_t)_mm_cvtsi128_si32(r);
}

RST_SSE2_ENTRY uint32_t rst_k_swap_rb_sse2(uint32_t pixel)
{
    __m128i p = _mm_cvtsi32_si128((int)pixel);
    __m128i lo = _mm_and_si128(_mm_srli_epi32(p, 16), _mm_set1_epi32(0xFF));
    __m128i hi = _mm_slli_epi32(_mm_and_si128(p, _mm_set1_epi32(0xFF)), 16);
    __m128i keep = _mm_and_si128(p, _mm_set1_epi32((int)0xFF00FF00u));
    return (uint32_t)_mm_cvtsi128_si32(_mm_or_si128(_mm_or_si128(lo, hi), keep));
}

// Spans and bytes. The wide stores are aligned; the heads and tails go a pixel or a byte at a time.

RST_SSE2_ENTRY void rst_k_fill_span_sse2(uint32_t *p, uint32_t value, uint32_t n)
{
    while (n && ((uintptr_t)p & 15)) {
        *p++ = value;
        --n;
    }
    __m128i v = _mm_set1_epi32((int)value);
    for (; n >= 16; n -= 16, p += 16) {
        _mm_store_si128((__m128i *)p, v);
        _mm_store_si128((__m128i *)(p + 4), v);
        _mm_store_si128((__m128i *)(p + 8), v);
        _mm_store_si128((__m128i *)(p + 12), v);
    }
    for (; n >= 4; n -= 4, p += 4)
        _mm_store_si128((__m128i *)p, v);
    while (n--)
        *p++ = value;
}

RST_SSE2_ENTRY void rst_k_blend_span_sse2(uint32_t *p, uint32_t colour, uint32_t n)
{
    uint32_t t = rst_weight(colour >> 24);
    if (t == 256)
        return;
    if (t == 0)
        return rst_k_fill_span_sse2(p, colour, n);
    uint32_t c = colour & 0x00FFFFFFu;
    const __m128i zero = _mm_setzero_si128();
    __m128i c16 = _mm_unpacklo_epi8(_mm_set1_epi32((int)c), zero);
    __m128i w16 = _mm_set1_epi16((short)t);
    for (; n >= 4; n -= 4, p += 4) {
        __m128i v = _mm_loadu_si128((const __m128i *)p);
        __m128i lo = sse2_mix16(c16, _mm_unpacklo_epi8(v, zero), w16);
        __m128i hi = sse2_mix16(c16, _mm_unpackhi_epi8(v, zero), w16);
        _mm_storeu_si128((__m128i *)p, _mm_packus_epi16(lo, hi));
    }
    for (; n; --n, ++p)
        *p = sse2_mix_px(c, *p, t);
}

RST_SSE2_ENTRY void rst_k_zero_bytes_sse2(void *dst, uint32_t n)
{
    uint8_t *p = static_cast<uint8_t *>(dst);
    while (n && ((uintptr_t)p & 15)) {
        *p++ = 0;
        --n;
    }
    const __m128i z = _mm_setzero_si128();
    for (; n >= 64; n -= 64, p += 64) {
        _mm_store_si128((__m128i *)p, z);
        _mm_store_si128((__m128i *)(p + 16), z);
        _mm_store_si128((__m128i *)(p + 32), z);
        _mm_store_si128((__m128i *)(p + 48), z);
    }
    for (; n >= 16; n -= 16, p += 16)
        _mm_store_si128((__m128i *)p, z);
    while (n--)
        *p++ = 0;
}

RST_SSE2_ENTRY void rst_k_copy_bytes_sse2(void *dst, const void *src, uint32_t n)
{
    uint8_t *d = static_cast<uint8_t *>(dst);
    const uint8_t *s = static_cast<const uint8_t *>(src);
    while (n && ((uintptr_t)d & 15)) {
        *d++ = *s++;
        --n;
    }
    for (; n >= 64; n -= 64, d += 64, s += 64) {
        __m128i a = _mm_loadu_si128((const __m128i *)s);
        __m128i b = _mm_loadu_si128((const __m128i *)(s + 16));
        __m128i c = _mm_loadu_si128((const __m128i *)(s + 32));
        __m128i e = _mm_loadu_si128((const __m128i *)(s + 48));
        _mm_store_si128((__m128i *)d, a);
        _mm_store_si128((__m128i *)(d + 16), b);
        _mm_store_si128((__m128i *)(d + 32), c);
        _mm_store_si128((__m128i *)(d + 48), e);
    }
    for (; n >= 16; n -= 16, d += 16, s += 16)
        _mm_store_si128((__m128i *)d, _mm_loadu_si128((const __m128i *)s));
    while (n--)
        *d++ = *s++;
}
