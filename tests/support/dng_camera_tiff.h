// Writes a camera's uncompressed 16-bit TIFF under a compression code of the caller's.
#pragma once
#include <stdint.h>
#include <vector>

struct dng_options;

// A camera's TIFF without a DNG version: the picture of `opt` (its width, height, make, model and
// samples, one a pixel as a colour filter array) as 16-bit little-endian samples in one strip, two
// bytes a sample, with `compression` as its Compression tag. 1 is a plain uncompressed file; some
// makers' codes (32767, 32769) name the same layout and make a reader set up flags of its own for
// it. Empty when the options make no file.
std::vector<uint8_t> dng_build_camera_tiff(const dng_options &opt, uint16_t compression);
