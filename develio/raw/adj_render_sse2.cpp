// SSE2 row kernel of the display conversion: the filter eight samples at a time, the table
// look-ups per pixel. Same words as the plain kernel.
#include "adj_render_rows.h"
#include "adj_curves.h"
#include <emmintrin.h>

#if defined(__i386__)
#define ADJ_SSE2_ENTRY __attribute__((force_align_arg_pointer))
#else
#define ADJ_SSE2_ENTRY
#endif

// Exact 32-bit products of eight u16 samples with k (0..8192), low and high four lanes.
static inline void adj_mul_k(__m128i v, __m128i kv, __m128i *lo, __m128i *hi)
{
    __m128i pl = _mm_mullo_epi16(v, kv), ph = _mm_mulhi_epu16(v, kv);
    *lo = _mm_unpacklo_epi16(pl, ph);
    *hi = _mm_unpackhi_epi16(pl, ph);
}

// c + ((L·k + U·k - 2·c·k + 2048) >> 12) per lane (the same value as (L + U - 2c)·k, and no
// intermediate leaves ±2^31), then clamped to 0..65535.
static inline __m128i adj_filter4(__m128i c32, __m128i lk, __m128i uk, __m128i ck)
{
    const __m128i round = _mm_set1_epi32(2048), top = _mm_set1_epi32(65535);
    __m128i t = _mm_sub_epi32(_mm_add_epi32(lk, uk), _mm_add_epi32(ck, ck));
    __m128i v = _mm_add_epi32(c32, _mm_srai_epi32(_mm_add_epi32(t, round), 12));
    v = _mm_andnot_si128(_mm_srai_epi32(v, 31), v);
    __m128i over = _mm_cmpgt_epi32(v, top);
    return _mm_or_si128(_mm_andnot_si128(over, v), _mm_and_si128(over, top));
}

// Packs eight values in 0..65535 into u16 lanes (SSE2 packs only with signed saturation).
static inline __m128i adj_pack_u16(__m128i lo, __m128i hi)
{
    const __m128i bias32 = _mm_set1_epi32(32768), bias16 = _mm_set1_epi16((short)0x8000);
    return _mm_xor_si128(_mm_packs_epi32(_mm_sub_epi32(lo, bias32), _mm_sub_epi32(hi, bias32)), bias16);
}

static inline __m128i adj_filter8(const uint16_t *s, const uint16_t *up, __m128i kv)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i c = _mm_loadu_si128((const __m128i *)s);
    __m128i l = _mm_loadu_si128((const __m128i *)(s - 3));
    __m128i u = _mm_loadu_si128((const __m128i *)up);
    __m128i lk0, lk1, uk0, uk1, ck0, ck1;
    adj_mul_k(l, kv, &lk0, &lk1);
    adj_mul_k(u, kv, &uk0, &uk1);
    adj_mul_k(c, kv, &ck0, &ck1);
    __m128i v0 = adj_filter4(_mm_unpacklo_epi16(c, zero), lk0, uk0, ck0);
    __m128i v1 = adj_filter4(_mm_unpackhi_epi16(c, zero), lk1, uk1, ck1);
    return adj_pack_u16(v0, v1);
}

ADJ_SSE2_ENTRY void adj_render_row_sse2(const uint16_t *s, const uint16_t *up, uint32_t width, int32_t k, uint32_t *d)
{
    const uint8_t *lut_r = curve_lut8[ADJ_RED], *lut_g = curve_lut8[ADJ_GREEN], *lut_b = curve_lut8[ADJ_BLUE];
    if (k <= 0 || width < 2) {
        adj_render_row_plain(s, up, width, k, d);
        return;
    }
    // Pixel 0 has no left neighbour; every later pixel reads the one before it, so the body
    // starts at pixel 1 and runs in blocks of eight pixels (24 samples, three vectors).
    adj_render_span_plain(s, up, 0, 1, k, d);
    const __m128i kv = _mm_set1_epi16((short)k);
    uint32_t x = 1;
    alignas(16) uint16_t f[24];
    for (; x + 8 <= width; x += 8) {
        const uint16_t *sp = s + 3 * x, *upp = up + 3 * x;
        _mm_store_si128((__m128i *)f, adj_filter8(sp, upp, kv));
        _mm_store_si128((__m128i *)(f + 8), adj_filter8(sp + 8, upp + 8, kv));
        _mm_store_si128((__m128i *)(f + 16), adj_filter8(sp + 16, upp + 16, kv));
        for (int i = 0; i < 8; i++)
            d[x + i] = ((uint32_t)lut_r[f[3 * i]] << 16) | ((uint32_t)lut_g[f[3 * i + 1]] << 8) | lut_b[f[3 * i + 2]];
    }
    adj_render_span_plain(s, up, x, width, k, d);
}
