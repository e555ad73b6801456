// The DNG writer's tile encoders: floating-point samples with a predictor under zlib, and baseline JPEG.
#pragma once
#include <stdint.h>
#include <vector>

// One tile of tw x tl pixels of spp integer samples each (row by row) as floats of `bits` bits (16,
// 24 or 32) with the floating-point predictor `predictor` (3, 34894 or 34895), deflated. Empty
// when zlib fails.
std::vector<uint8_t> dng_tile_deflate(const uint16_t *samples, uint32_t tw, uint32_t tl, uint32_t spp, uint16_t bits,
                                      uint16_t predictor);

// One tile of tw x tl RGB pixels (three bytes each, row by row) as a baseline JPEG stream (the
// library's own error handler ends the program on a failure, which valid sizes never raise).
std::vector<uint8_t> dng_tile_jpeg(const uint8_t *rgb, uint32_t tw, uint32_t tl, int quality);

// The 16-bit half float nearest to v, as its bit pattern.
uint16_t dng_half_bits(uint16_t v);
