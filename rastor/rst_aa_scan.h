// Engine-private: the coverage row shared by the anti-aliased shapes.
#pragma once
#include "rst_core.h"

#include <stdint.h>

// One byte per pixel column; the engine's widest image. A plain-memory record may claim more
// columns: those beyond the buffer are never drawn by the coverage shapes.
enum { RST_AA_COLS = 65536 };

struct rst_aa_row {
    uint8_t *cov;           // RST_AA_COLS bytes, a local of the drawing call
    int64_t cols;           // columns in use: min(image width, RST_AA_COLS)
    int64_t ext_lo, ext_hi; // subsample extent of the spans gathered for the current pixel row
};

// Zeroes the whole buffer and resets the extent.
void rst_aa_begin(rst_aa_row *r, uint8_t *buffer, const rst_image *img);
// Adds one subsample span, left..right inclusive, already within 0 .. 8 * cols - 1.
void rst_aa_add(rst_aa_row *r, int64_t left, int64_t right);
// Takes left and right into the extent.
void rst_aa_extend(rst_aa_row *r, int64_t left, int64_t right);
// After a pixel row: zeroes the columns in use and resets the extent.
void rst_aa_next_row(rst_aa_row *r);
