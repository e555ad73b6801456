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
// With restart_rows set, the stream restarts every restart_rows rows (a restart interval of that
// many rows, then the markers RST0..RST7 in turn, each interval's first column predicted from the
// middle of the range again, as after the start).
std::vector<uint8_t> dng_ljpeg_encode(const uint16_t *samples, uint32_t width, uint32_t height, size_t stride,
                                      uint32_t restart_rows = 0);

// Rewrites the frame header of a stream of dng_ljpeg_encode to declare `rows` rows of `width`
// samples (two components of width / 2 columns) while its coded data stays: a damaged stream whose
// data ends long before the rows its frame declares. False when the stream has no lossless frame
// header or the size does not fit it (width even, 2..131070; rows 1..65535).
bool dng_ljpeg_declare(std::vector<uint8_t> &stream, uint32_t width, uint32_t rows);

// Puts an end-of-image marker halfway through the coded data of the JPEG stream (lossless or
// lossy) of `size` bytes at `stream`, after its start-of-scan segment; the bytes after the marker
// stay. False when the stream has no start of scan or no coded data after it.
bool dng_jpeg_end_midway(uint8_t *stream, size_t size);
