// SSE2 rows of the resampling filters: bilinear, 2 x 2 mean, and the area mean's byte sums.
#include "rst_blit_map.h"

#include <emmintrin.h>

#include "rst_kernels_sse2.h"

// Interleaves two pixels' bytes into 16-bit lanes: a.B, b.B, a.G, b.G, a.R, b.R, a.T, b.T.
static inline __m128i rst_interleave16(uint32_t a, uint32_t b)
{
    return _mm_unpacklo_epi8(_mm_unpacklo_epi8(_mm_cvtsi32_si128((int)a), _mm_cvtsi32_si128((int)b)),
                             _mm_setzero_si128());
}

// One pixel's four bytes in 32-bit lanes, before packing: wt holds w00 | w10 << 16 and wb
// w01 | w11 << 16 in every lane.
static inline __m128i rst_bilinear_px(const uint32_t *up, const uint32_t *lo, const rst_tap &c, __m128i wt, __m128i wb)
{
    __m128i top = _mm_madd_epi16(rst_interleave16(up[c.a], up[c.b]), wt);
    __m128i bot = _mm_madd_epi16(rst_interleave16(lo[c.a], lo[c.b]), wb);
    return _mm_srli_epi32(_mm_add_epi32(top, bot), 8);
}

// Per byte (P00 w00 + P10 w10 + P01 w01 + P11 w11) >> 8, each pair of products summed by one
// multiply-add into 32-bit lanes.
RST_SSE2_ENTRY void rst_bilinear_row_sse2(uint32_t *out, const uint32_t *up, const uint32_t *lo, const rst_tap *cols,
                                          int32_t n, uint32_t fy)
{
    int32_t i = 0;
    // Four pixels per step: their weights side by side in 32-bit lanes (w00 | w10 << 16 and
    // w01 | w11 << 16), each broadcast to its pixel. fx * fy stays below 65,536, so a 16-bit
    // multiply gives the whole product in each lane.
    const __m128i fyv = _mm_set1_epi32((int)fy), full = _mm_set1_epi32(256);
    for (; n - i >= 4; i += 4) {
        const rst_tap *c = cols + i;
        __m128i fx = _mm_set_epi32(c[3].f, c[2].f, c[1].f, c[0].f);
        __m128i w11 = _mm_srli_epi32(_mm_mullo_epi16(fx, fyv), 8);
        __m128i w10 = _mm_sub_epi32(fx, w11), w01 = _mm_sub_epi32(fyv, w11);
        __m128i w00 = _mm_add_epi32(_mm_sub_epi32(_mm_sub_epi32(full, fx), fyv), w11);
        __m128i wt = _mm_or_si128(w00, _mm_slli_epi32(w10, 16)), wb = _mm_or_si128(w01, _mm_slli_epi32(w11, 16));
        __m128i r0 = rst_bilinear_px(up, lo, c[0], _mm_shuffle_epi32(wt, 0x00), _mm_shuffle_epi32(wb, 0x00));
        __m128i r1 = rst_bilinear_px(up, lo, c[1], _mm_shuffle_epi32(wt, 0x55), _mm_shuffle_epi32(wb, 0x55));
        __m128i r2 = rst_bilinear_px(up, lo, c[2], _mm_shuffle_epi32(wt, 0xAA), _mm_shuffle_epi32(wb, 0xAA));
        __m128i r3 = rst_bilinear_px(up, lo, c[3], _mm_shuffle_epi32(wt, 0xFF), _mm_shuffle_epi32(wb, 0xFF));
        __m128i px = _mm_packus_epi16(_mm_packs_epi32(r0, r1), _mm_packs_epi32(r2, r3));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), px);
    }
    for (; i < n; i++) {
        const rst_tap &c = cols[i];
        uint32_t p00 = up[c.a], p10 = up[c.b], p01 = lo[c.a], p11 = lo[c.b];
        if (p00 == p10 && p00 == p01 && p00 == p11) {
            out[i] = p00;
            continue;
        }
        uint32_t fx = (uint32_t)c.f;
        uint32_t w11 = (fx * fy) >> 8, w10 = fx - w11, w01 = fy - w11, w00 = 256 - fx - fy + w11;
        __m128i s =
            rst_bilinear_px(up, lo, c, _mm_set1_epi32((int)(w00 | w10 << 16)), _mm_set1_epi32((int)(w01 | w11 << 16)));
        s = _mm_packs_epi32(s, s);
        out[i] = (uint32_t)_mm_cvtsi128_si32(_mm_packus_epi16(s, s));
    }
}

static inline __m128i rst_widen_pair(const uint32_t *row, int32_t i0, int32_t i1)
{
    return _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128((int)row[i0]), _mm_cvtsi32_si128((int)row[i1])),
                             _mm_setzero_si128());
}

// Enlarging: the bilinear sum rewritten (A the upper and B the lower row's sample, Ab and Bb
// their right neighbours) as P + fy Q + w11 E with P = 256 A + fx D, D = Ab - A, Q = B - A and
// E = (Bb - B) - D. The true sum lies in 0..65,280, so wrapping 16-bit arithmetic gives it
// exactly, and two destination pixels share a register. P, Q and E depend only on the two source
// rows and the column, so they are prepared once for all destination rows between the same pair;
// fx once for all rows. terms: 16 words per pair of destination columns (P, Q, E, fx).
RST_SSE2_ENTRY void rst_bilinear_row_enlarge_sse2(uint32_t *out, const uint32_t *up, const uint32_t *lo,
                                                  const rst_tap *cols, int32_t n, uint32_t fy, uint32_t *terms,
                                                  int terms_state)
{
    __m128i *t = reinterpret_cast<__m128i *>(terms);
    const int32_t pairs = n / 2;
    if (terms_state < 2) {
        for (int32_t p = 0; p < pairs; p++) {
            const rst_tap &c0 = cols[2 * p], &c1 = cols[2 * p + 1];
            __m128i a = rst_widen_pair(up, c0.a, c1.a), ab = rst_widen_pair(up, c0.b, c1.b);
            __m128i b = rst_widen_pair(lo, c0.a, c1.a), bb = rst_widen_pair(lo, c0.b, c1.b);
            __m128i fx;
            if (terms_state == 1) {
                fx = _mm_loadu_si128(t + 4 * p + 3);
            } else {
                fx = _mm_unpacklo_epi64(_mm_set1_epi16((short)c0.f), _mm_set1_epi16((short)c1.f));
                _mm_storeu_si128(t + 4 * p + 3, fx);
            }
            __m128i d = _mm_sub_epi16(ab, a);
            _mm_storeu_si128(t + 4 * p, _mm_add_epi16(_mm_slli_epi16(a, 8), _mm_mullo_epi16(fx, d)));
            _mm_storeu_si128(t + 4 * p + 1, _mm_sub_epi16(b, a));
            _mm_storeu_si128(t + 4 * p + 2, _mm_sub_epi16(_mm_sub_epi16(bb, b), d));
        }
    }
    // w11 = fx fy >> 8 stays below 256, as in the plain filter.
    const __m128i fy16 = _mm_set1_epi16((short)fy);
    int32_t p = 0;
    for (; pairs - p >= 2; p += 2) {
        const __m128i *u = t + 4 * p;
        __m128i w0 = _mm_srli_epi16(_mm_mullo_epi16(_mm_loadu_si128(u + 3), fy16), 8);
        __m128i w1 = _mm_srli_epi16(_mm_mullo_epi16(_mm_loadu_si128(u + 7), fy16), 8);
        __m128i s0 = _mm_add_epi16(_mm_add_epi16(_mm_loadu_si128(u), _mm_mullo_epi16(_mm_loadu_si128(u + 1), fy16)),
                                   _mm_mullo_epi16(w0, _mm_loadu_si128(u + 2)));
        __m128i s1 = _mm_add_epi16(_mm_add_epi16(_mm_loadu_si128(u + 4), _mm_mullo_epi16(_mm_loadu_si128(u + 5), fy16)),
                                   _mm_mullo_epi16(w1, _mm_loadu_si128(u + 6)));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 2 * p),
                         _mm_packus_epi16(_mm_srli_epi16(s0, 8), _mm_srli_epi16(s1, 8)));
    }
    if (p < pairs) {
        const __m128i *u = t + 4 * p;
        __m128i w = _mm_srli_epi16(_mm_mullo_epi16(_mm_loadu_si128(u + 3), fy16), 8);
        __m128i s = _mm_add_epi16(_mm_add_epi16(_mm_loadu_si128(u), _mm_mullo_epi16(_mm_loadu_si128(u + 1), fy16)),
                                  _mm_mullo_epi16(w, _mm_loadu_si128(u + 2)));
        s = _mm_srli_epi16(s, 8);
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out + 2 * p), _mm_packus_epi16(s, s));
    }
    if (2 * pairs < n)
        rst_bilinear_row_sse2(out + 2 * pairs, up, lo, cols + 2 * pairs, 1, fy);
}

static inline __m128i rst_gather4(const uint32_t *row, const rst_tap *c, bool second)
{
    return second ? _mm_set_epi32((int)row[c[3].b], (int)row[c[2].b], (int)row[c[1].b], (int)row[c[0].b])
                  : _mm_set_epi32((int)row[c[3].a], (int)row[c[2].a], (int)row[c[1].a], (int)row[c[0].a]);
}

// Four pixels per step: the four samples of each widened to 16-bit lanes, summed and shifted, the
// floor of the mean per byte as rst_mean4 gives it (a block of equal pixels keeps its value).
RST_SSE2_ENTRY void rst_mean2_row_sse2(uint32_t *out, const uint32_t *mid, const uint32_t *last, const rst_tap *cols,
                                       int32_t n)
{
    const __m128i zero = _mm_setzero_si128();
    int32_t i = 0;
    for (; n - i >= 4; i += 4) {
        const rst_tap *c = cols + i;
        // Each destination row starts reading two new source rows; asking for them a kilobyte ahead
        // keeps the reads ahead of the sums. A prefetch never faults, past the rows' end included.
        _mm_prefetch(reinterpret_cast<const char *>(reinterpret_cast<uintptr_t>(mid + c[0].a) + 1024), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char *>(reinterpret_cast<uintptr_t>(last + c[0].a) + 1024), _MM_HINT_T0);
        __m128i a = rst_gather4(mid, c, false), b = rst_gather4(mid, c, true);
        __m128i cc = rst_gather4(last, c, false), d = rst_gather4(last, c, true);
        __m128i lo = _mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero)),
                                   _mm_add_epi16(_mm_unpacklo_epi8(cc, zero), _mm_unpacklo_epi8(d, zero)));
        __m128i hi = _mm_add_epi16(_mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero)),
                                   _mm_add_epi16(_mm_unpackhi_epi8(cc, zero), _mm_unpackhi_epi8(d, zero)));
        __m128i px = _mm_packus_epi16(_mm_srli_epi16(lo, 2), _mm_srli_epi16(hi, 2));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), px);
    }
    for (; i < n; i++) {
        const rst_tap &c = cols[i];
        out[i] = rst_mean4(mid[c.a], mid[c.b], last[c.a], last[c.b]);
    }
}

// Four pixels per step into 16-bit lanes (two values per lane per step, flushed to 32-bit
// lanes every 64 steps, well below the 257 values a lane can hold).
RST_SSE2_ENTRY void rst_area_sum_sse2(const uint32_t *run, int32_t n, uint64_t sums[4])
{
    const __m128i zero = _mm_setzero_si128();
    __m128i acc32 = zero;
    int32_t i = 0;
    while (n - i >= 4) {
        __m128i acc16 = zero;
        for (int32_t k = 0; k < 64 && n - i >= 4; k++, i += 4) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(run + i));
            acc16 = _mm_add_epi16(acc16, _mm_add_epi16(_mm_unpacklo_epi8(v, zero), _mm_unpackhi_epi8(v, zero)));
        }
        // Lanes 0..3 and 4..7 hold the same four bytes of different pixels.
        acc32 = _mm_add_epi32(acc32, _mm_add_epi32(_mm_unpacklo_epi16(acc16, zero), _mm_unpackhi_epi16(acc16, zero)));
    }
    uint32_t lane[4];
    _mm_storeu_si128(reinterpret_cast<__m128i *>(lane), acc32);
    for (; i < n; i++)
        for (int b = 0; b < 4; b++)
            lane[b] += (run[i] >> (8 * b)) & 255;
    for (int b = 0; b < 4; b++)
        sums[b] += lane[b];
}
