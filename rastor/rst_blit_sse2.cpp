// Two-pixel SSE2 paths of the composite blit (over and behind on rows of equal width).
#include "rst_blit_map.h"

#include <emmintrin.h>

#include "rst_kernels_sse2.h"
#include "rst_sse2_util.h"

static inline uint32_t rst_wt(uint32_t word)
{
    return (word >> 24) + (word >> 31);
}

// The kernels' floor mix of a pair of pixels, each by its own weight.
static inline void rst_mix_pair(uint32_t *d, uint32_t base0, uint32_t base1, uint32_t other0, uint32_t other1,
                                uint32_t w0, uint32_t w1)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i b =
        _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128((int)base0), _mm_cvtsi32_si128((int)base1)), zero);
    __m128i o =
        _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128((int)other0), _mm_cvtsi32_si128((int)other1)), zero);
    __m128i w = _mm_set_epi16((short)w1, (short)w1, (short)w1, (short)w1, (short)w0, (short)w0, (short)w0, (short)w0);
    __m128i r = sse2_mix16(b, o, w);
    _mm_storel_epi64(reinterpret_cast<__m128i *>(d), _mm_packus_epi16(r, r));
}

RST_SSE2_ENTRY int32_t rst_blit_row_over_sse2(uint32_t *d, const uint32_t *s, int32_t n)
{
    int32_t i = 0;
    for (; n - i >= 3; i += 2) {
        uint32_t s0 = s[i], s1 = s[i + 1];
        uint32_t t0 = rst_wt(s0), t1 = rst_wt(s1);
        if (t0 == 0 && t1 == 0) {
            d[i] = s0;
            d[i + 1] = s1;
        } else if (t0 != 256 || t1 != 256) {
            // The solid source's T is 0 already; the mix keeps the destination's T scaled by t.
            rst_mix_pair(d + i, s0 & 0x00FFFFFFu, s1 & 0x00FFFFFFu, d[i], d[i + 1], t0, t1);
        }
    }
    return i;
}

RST_SSE2_ENTRY int32_t rst_blit_row_behind_sse2(uint32_t *d, const uint32_t *s, int32_t n)
{
    int32_t i = 0;
    for (; n - i >= 3; i += 2) {
        uint32_t d0 = d[i], d1 = d[i + 1];
        uint32_t t0 = rst_wt(d0), t1 = rst_wt(d1);
        if (t0 == 256 && t1 == 256) {
            d[i] = s[i];
            d[i + 1] = s[i + 1];
        } else if (t0 != 0 || t1 != 0) {
            rst_mix_pair(d + i, d0 & 0x00FFFFFFu, d1 & 0x00FFFFFFu, s[i], s[i + 1], t0, t1);
        }
    }
    return i;
}
