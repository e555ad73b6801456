// Lossless-JPEG encoder for test DNG tiles: 16-bit samples, two interleaved components, predictor 1.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <vector>

// One complete stream (start of image to end of image) of a width x height block of 16-bit
// samples, rows `stride` samples apart, stored as cameras store a colour-filter tile: two
// components of width / 2 columns (the even and the odd columns of each row), predictor 1 (the
// left neighbour of the same component; the first column from the row above), one Huffman table
// for every difference class, no restart markers. Width must be even and at least 2.
std::vector<uint8_t> dng_ljpeg_encode(const uint16_t *samples, uint32_t width, uint32_t height, size_t stride);
