// Row kernels of the display conversion (plain and SSE2), shared by the conversion and tests.
#pragma once
#include <stdint.h>

// Converts one row of `width` pixels (three u16 samples each, red first) into display words
// through the filter of strength k (at most 8,192, the strength's cap) and curve_lut8. `up` is the
// row above (the row itself for the top row); the left neighbour of the first pixel is the pixel
// itself. With k <= 0 the samples go to the tables unfiltered and `up` is not read. Both kernels
// give the same words.
void adj_render_row_plain(const uint16_t *s, const uint16_t *up, uint32_t width, int32_t k, uint32_t *d);
void adj_render_row_sse2(const uint16_t *s, const uint16_t *up, uint32_t width, int32_t k, uint32_t *d);

// The plain kernel on pixels x_begin .. x_end - 1 of a row (k > 0: filtered).
void adj_render_span_plain(const uint16_t *s, const uint16_t *up, uint32_t x_begin, uint32_t x_end, int32_t k,
                           uint32_t *d);
