// Pixel analysis and the layer stream of the pvx writer.
#pragma once
#include <stdint.h>

enum : uint8_t {
    PVX_MODE_COLOUR = 0, // planes of bytes 0, 1, 2 (and 3)
    PVX_MODE_GREY = 1,   // plane of byte 0 (and 3)
    PVX_MODE_PALETTE = 2,
};

struct pvx_layer_plan {
    uint8_t mode;
    uint8_t plane_count;
    bool has_transparency;  // some pixel has a non-zero byte 3
    bool has_colour;        // some pixel has byte 2 != byte 1 or byte 1 != byte 0
    bool palette_abandoned; // more than 256 distinct pixel words
    uint32_t palette_count; // distinct words found, in order of first occurrence (up to 256)
    uint32_t palette[256];
    uint64_t pixel_bytes; // bytes of the stream before the metadata block
};

// Threads that analyse a layer in bands of rows: 0 (the default) one per processor, at most 8, for
// layers of 262,144 pixels and more, one for smaller ones; another value is the count for every
// layer (tests and benchmarks pin it). The plan and the stream are the same.
extern int pvx_scan_threads;

// Analyses the pixels (rows `stride` words apart, top row first) and writes the pixel part of the
// layer stream to `stream`, which holds at least width * height * 5 + 1,024 bytes.
void pvx_build_layer_stream(const uint32_t *pixels, uint32_t width, uint32_t height, uint32_t stride, uint8_t *stream,
                            pvx_layer_plan *plan);
