// Writes a camera's lossless-JPEG TIFF in the sliced layout (tag 50752) that some makers' raw files use.
#pragma once
#include <stdint.h>
#include <vector>

struct dng_options;

// A camera's TIFF without a DNG version: the picture of `opt` (its width, height, make, model and
// samples, one a pixel as a colour filter array, 16 bits) in one strip holding one lossless-JPEG
// stream (dng_ljpeg_encode), and tag 50752 with the sliced layout: `slices` slices of slice_width
// columns and then one of last_width, side by side, each as tall as the picture. The stream holds the
// slices one after the other, each row by row, and every sample the layout names: (slices x
// slice_width + last_width) x height, columns past the picture's right edge repeating its last one,
// so a layout wider than the picture holds more samples than the picture has. With slices 0 there is
// no layout tag and the stream's rows are the picture's rows. A layout an odd number of columns wide
// needs an even height (the stream's frame rows then hold two of its rows each). Empty when the layout
// is 0 or over 65535 columns wide, odd in both width and height, or the options make no file.
std::vector<uint8_t> dng_build_sliced_tiff(const dng_options &opt, uint16_t slices, uint16_t slice_width,
                                           uint16_t last_width);

// The same TIFF around a stream of the caller's (a damaged one: a frame that holds fewer samples
// than the picture, data that ends early), with the layout tag when `slices` is not 0. Empty when the
// options make no file.
std::vector<uint8_t> dng_sliced_tiff_around(const dng_options &opt, const std::vector<uint8_t> &stream,
                                            uint16_t slices = 0, uint16_t slice_width = 0, uint16_t last_width = 0);
