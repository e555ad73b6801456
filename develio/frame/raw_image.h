// The developed 16-bit image that RAW development hands to the adjustment stage.
#pragma once
#include <windows.h>
#include <stdint.h>

// Three u16 samples per pixel in the order red, green, blue (6 bytes), rows top to bottom,
// `stride` bytes apart. `pixels` is a fixed global memory block (the handle is the address),
// owned by RAW development and released at the start of every development; 0 when none.
struct raw48_image {
    uint32_t width;
    uint32_t height;
    uint32_t stride; // bytes per row
    HGLOBAL pixels;
};

enum { RAW48_BYTES_PER_PIXEL = 6 };
