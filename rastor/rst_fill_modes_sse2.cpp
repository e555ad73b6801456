// The mode fill's SSE2 rows: four pixels per step, the byte rules of rst_fill_modes.cpp.
#include <emmintrin.h>
#include <stdint.h>
#include <string.h>

#include "rst_core.h"
#include "rst_kernels.h"
#include "rst_kernels_sse2.h"
#include "rst_sse2_util.h"

namespace {

// What a mode needs of its colour, made once per row.
struct mode_vectors {
    __m128i c;      // the colour in every pixel
    __m128i a, b;   // per mode: offset up / down amounts, screen's 255 - c widened, weight
    uint32_t q[32]; // checker: the row's checkerboard entries twice over
};

typedef __m128i (*mode_fn)(__m128i p, const mode_vectors &v, int32_t x);

__m128i op_or(__m128i p, const mode_vectors &v, int32_t)
{
    return _mm_or_si128(p, v.c);
}

__m128i op_and(__m128i p, const mode_vectors &v, int32_t)
{
    return _mm_and_si128(p, v.c);
}

__m128i op_xor(__m128i p, const mode_vectors &v, int32_t)
{
    return _mm_xor_si128(p, v.c);
}

__m128i op_add(__m128i p, const mode_vectors &v, int32_t)
{
    return _mm_adds_epu8(p, v.c);
}

__m128i op_sub(__m128i p, const mode_vectors &v, int32_t)
{
    return _mm_subs_epu8(p, v.c);
}

__m128i op_burn(__m128i p, const mode_vectors &v, int32_t)
{
    return sse2_take_t(sse2_burn(p, v.c), v.c);
}

__m128i op_multiply(__m128i p, const mode_vectors &v, int32_t)
{
    return sse2_take_t(sse2_multiply(p, v.c), v.c);
}

__m128i op_shift(__m128i p, const mode_vectors &, int32_t)
{
    return _mm_add_epi8(p, _mm_set1_epi32(0x00B0B8BF));
}

// Per colour byte only one of the two amounts is nonzero, so the two saturating steps clamp
// p + c - 128 exactly.
__m128i op_offset(__m128i p, const mode_vectors &v, int32_t)
{
    return sse2_take_t(_mm_subs_epu8(_mm_adds_epu8(p, v.a), v.b), v.c);
}

__m128i op_screen(__m128i p, const mode_vectors &v, int32_t)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i q = _mm_xor_si128(p, _mm_set1_epi32(-1));
    __m128i lo = _mm_unpacklo_epi8(q, zero), hi = _mm_unpackhi_epi8(q, zero);
    lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 7)), v.a), 8);
    hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 7)), v.a), 8);
    __m128i r = _mm_xor_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(-1));
    return sse2_take_t(r, v.c);
}

__m128i op_checker(__m128i p, const mode_vectors &v, int32_t x)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i q = _mm_loadu_si128((const __m128i *)(v.q + (x & 15)));
    __m128i lo = sse2_mix16(_mm_unpacklo_epi8(q, zero), _mm_unpacklo_epi8(p, zero), v.b);
    __m128i hi = sse2_mix16(_mm_unpackhi_epi8(q, zero), _mm_unpackhi_epi8(p, zero), v.b);
    return _mm_packus_epi16(lo, hi);
}

template <mode_fn fn> void run_row(uint32_t *row, int32_t x1, int32_t x2, const mode_vectors &v)
{
    int32_t x = x1;
    for (; x2 - x >= 3; x += 4) {
        __m128i p = _mm_loadu_si128((const __m128i *)(row + x));
        _mm_storeu_si128((__m128i *)(row + x), fn(p, v, x));
    }
    if (x <= x2) {
        // The last one to three pixels go through a buffer, so nothing beyond x2 is touched.
        uint32_t tmp[4] = {0, 0, 0, 0};
        size_t n = (size_t)(x2 - x + 1);
        memcpy(tmp, row + x, n * 4);
        __m128i r = fn(_mm_loadu_si128((const __m128i *)tmp), v, x);
        _mm_storeu_si128((__m128i *)tmp, r);
        memcpy(row + x, tmp, n * 4);
    }
}

} // namespace

RST_SSE2_ENTRY bool rst_mode_row_sse2(uint32_t *row, int32_t x1, int32_t x2, int32_t y, uint32_t colour, int32_t mode)
{
    if (mode < 1 || (mode > 9 && mode != 13 && mode != 15))
        return false;
    mode_vectors v;
    v.c = _mm_set1_epi32((int)colour);
    v.a = v.b = _mm_setzero_si128();
    if (mode == 9) {
        uint32_t up = 0, down = 0;
        for (int i = 0; i < 24; i += 8) {
            uint32_t cb = (colour >> i) & 0xFF;
            up |= (cb > 128 ? cb - 128 : 0) << i;
            down |= (cb < 128 ? 128 - cb : 0) << i;
        }
        v.a = _mm_set1_epi32((int)up);
        v.b = _mm_set1_epi32((int)down);
    } else if (mode == 13) {
        v.a = _mm_unpacklo_epi8(_mm_xor_si128(v.c, _mm_set1_epi32(-1)), _mm_setzero_si128());
    } else if (mode == 15) {
        v.b = _mm_set1_epi16((short)rst_weight(colour >> 24));
        for (int i = 0; i < 32; ++i)
            v.q[i] = rst_checker[(y & 15) * 16 + (i & 15)];
    }
    switch (mode) {
    case 1:
        run_row<op_or>(row, x1, x2, v);
        break;
    case 2:
        run_row<op_and>(row, x1, x2, v);
        break;
    case 3:
        run_row<op_xor>(row, x1, x2, v);
        break;
    case 4:
        run_row<op_add>(row, x1, x2, v);
        break;
    case 5:
        run_row<op_sub>(row, x1, x2, v);
        break;
    case 6:
        run_row<op_burn>(row, x1, x2, v);
        break;
    case 7:
        run_row<op_multiply>(row, x1, x2, v);
        break;
    case 8:
        run_row<op_shift>(row, x1, x2, v);
        break;
    case 9:
        run_row<op_offset>(row, x1, x2, v);
        break;
    case 13:
        run_row<op_screen>(row, x1, x2, v);
        break;
    default:
        run_row<op_checker>(row, x1, x2, v);
        break;
    }
    return true;
}
