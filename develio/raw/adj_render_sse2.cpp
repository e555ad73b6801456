// SSE2 row kernel of the display conversion: the filter eight samples at a time, the table
// look-ups per pixel. Same words as the plain kernel.
#include "adj_render_rows.h"
#include "adj_curves.h"
#include <emmintrin.h>

#include "rst_core.h" // RST_SSE2_ENTRY

// Eight filtered samples. With every sample biased to a signed 16-bit value (x - 32768), the
// biases cancel in c·4096 + (L + U - 2c)·k, so (L', U')·(k, k) + (c', 1)·(4096 - 2k, 2048), two
// pairwise multiply-adds, is exactly 4096·c' + (L + U - 2c)·k + 2048 (at most about 2^30 in size;
// 4096 - 2k stays within -12,288..4,094). Its flooring shift by 12 is c' + ((d·k + 2048) >> 12),
// the result minus 32768, and the signed saturating pack clamps exactly that to 0..65535 before
// the bias is undone.
static inline __m128i adj_filter8(const uint16_t *s, const uint16_t *up, __m128i kk, __m128i kc)
{
    const __m128i bias = _mm_set1_epi16((short)0x8000), one = _mm_set1_epi16(1);
    __m128i c = _mm_xor_si128(_mm_loadu_si128((const __m128i *)s), bias);
    __m128i l = _mm_xor_si128(_mm_loadu_si128((const __m128i *)(s - 3)), bias);
    __m128i u = _mm_xor_si128(_mm_loadu_si128((const __m128i *)up), bias);
    __m128i d0 =
        _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(l, u), kk), _mm_madd_epi16(_mm_unpacklo_epi16(c, one), kc));
    __m128i d1 =
        _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(l, u), kk), _mm_madd_epi16(_mm_unpackhi_epi16(c, one), kc));
    return _mm_xor_si128(_mm_packs_epi32(_mm_srai_epi32(d0, 12), _mm_srai_epi32(d1, 12)), bias);
}

RST_SSE2_ENTRY void adj_render_row_sse2(const uint16_t *s, const uint16_t *up, uint32_t width, int32_t k, uint32_t *d)
{
    const uint8_t *lut_r = curve_lut8[ADJ_RED], *lut_g = curve_lut8[ADJ_GREEN], *lut_b = curve_lut8[ADJ_BLUE];
    if (k <= 0 || width < 2) {
        adj_render_row_plain(s, up, width, k, d);
        return;
    }
    // Pixel 0 has no left neighbour; every later pixel reads the one before it, so the body
    // starts at pixel 1 and runs in blocks of eight pixels (24 samples, three vectors).
    adj_render_span_plain(s, up, 0, 1, k, d);
    const __m128i kk = _mm_set1_epi16((short)k);
    const __m128i kc = _mm_set1_epi32((int32_t)((uint32_t)2048 << 16 | (uint16_t)(int16_t)(4096 - 2 * k)));
    uint32_t x = 1;
    alignas(16) uint16_t f[24];
    for (; x + 8 <= width; x += 8) {
        const uint16_t *sp = s + 3 * x, *upp = up + 3 * x;
        _mm_store_si128((__m128i *)f, adj_filter8(sp, upp, kk, kc));
        _mm_store_si128((__m128i *)(f + 8), adj_filter8(sp + 8, upp + 8, kk, kc));
        _mm_store_si128((__m128i *)(f + 16), adj_filter8(sp + 16, upp + 16, kk, kc));
        for (int i = 0; i < 8; i++)
            d[x + i] = ((uint32_t)lut_r[f[3 * i]] << 16) | ((uint32_t)lut_g[f[3 * i + 1]] << 8) | lut_b[f[3 * i + 2]];
    }
    adj_render_span_plain(s, up, x, width, k, d);
}
