// SSE2 paths of the layer analysis: the row flags and the runs of one palette word, four pixels a step.
#include <emmintrin.h>
#include <string.h>

#include "pvx_layer_rows.h"
#include "rst_kernels_sse2.h"

RST_SSE2_ENTRY uint32_t pvx_row_flags_sse2(const uint32_t *row, uint32_t width)
{
    __m128i any_t = _mm_setzero_si128(), any_c = _mm_setzero_si128();
    uint32_t x = 0;
    for (; x + 4 <= width; x += 4) {
        __m128i p = _mm_loadu_si128((const __m128i *)(row + x));
        any_t = _mm_or_si128(any_t, p);
        any_c = _mm_or_si128(any_c, _mm_xor_si128(p, _mm_srli_epi32(p, 8)));
    }
    uint32_t t[4], c[4];
    _mm_storeu_si128((__m128i *)t, any_t);
    _mm_storeu_si128((__m128i *)c, any_c);
    uint32_t all_t = t[0] | t[1] | t[2] | t[3], all_c = c[0] | c[1] | c[2] | c[3];
    for (; x < width; ++x) {
        all_t |= row[x];
        all_c |= row[x] ^ (row[x] >> 8);
    }
    return pvx_flags_of(all_t, all_c);
}

// Four words a step: a step of the current run stores four index bytes at once; a step with another
// word stores the run's part of it, looks the new word up and goes on from that word.
RST_SSE2_ENTRY bool pvx_row_indices_sse2(const uint32_t *row, uint32_t width, pvx_walk *walk, pvx_layer_plan *plan)
{
    __m128i any_t = _mm_setzero_si128(), any_c = _mm_setzero_si128();
    uint32_t word = walk->word;
    int index = walk->index;
    uint8_t *out = walk->out;
    __m128i w = _mm_set1_epi32((int)word);
    uint32_t four = (uint8_t)index * 0x01010101u;
    bool held = true;
    uint32_t x = 0;
    while (x + 4 <= width) {
        __m128i p = _mm_loadu_si128((const __m128i *)(row + x));
        any_t = _mm_or_si128(any_t, p);
        any_c = _mm_or_si128(any_c, _mm_xor_si128(p, _mm_srli_epi32(p, 8)));
        const uint32_t same = (uint32_t)_mm_movemask_epi8(_mm_cmpeq_epi32(p, w));
        if (same == 0xFFFF) {
            memcpy(out, &four, 4);
            out += 4;
            x += 4;
            continue;
        }
        // Words before the first other one belong to the run.
        const uint32_t k = (uint32_t)__builtin_ctz(~same) >> 2;
        memcpy(out, &four, 4); // the bytes past k are written again below
        out += k;
        x += k;
        word = row[x];
        index = pvx_palette_find(&walk->ix, plan, word);
        if (index < 0) {
            held = false;
            break;
        }
        *out++ = (uint8_t)index;
        ++x;
        w = _mm_set1_epi32((int)word);
        four = (uint8_t)index * 0x01010101u;
    }
    uint32_t t[4], c[4];
    _mm_storeu_si128((__m128i *)t, any_t);
    _mm_storeu_si128((__m128i *)c, any_c);
    walk->word = word;
    walk->index = index;
    walk->out = out;
    walk->all_words |= t[0] | t[1] | t[2] | t[3];
    walk->all_shifted_xor |= c[0] | c[1] | c[2] | c[3];
    // The last few words of the row, one at a time.
    return held && pvx_row_indices_plain(row + x, width - x, walk, plan);
}
