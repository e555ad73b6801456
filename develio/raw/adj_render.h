// Display conversion: the developed 16-bit image through the sharpness filter and the curve
// tables into the 32-bit display image.
#pragma once
#include <stdint.h>

struct raw48_image;
struct rst_image;

// Sharpness level 0.00..1.00 (the Sharpness window's slider times 0.01); starts at 0.
extern double adj_sharpness;

// Filter strength for a level: trunc(level^1.5 * 8192), 0..8192.
int32_t adj_filter_strength(double level);

// Threads that convert a display image in bands of rows: 0 (the default) uses one per
// processor, at most 8, for images of 262,144 pixels and more, and one for smaller ones; another
// value is the count for every image (tests and benchmarks pin it). The words are the same.
extern int adj_render_threads;

// Converts src into dst, (re)creating dst at src's size when it is not a valid image of that
// size. Returns 1, or 0 when src has no pixels (or fewer bytes than its size needs), is larger
// than the engine's largest image, dst cannot be made or locked, or a fault hit the conversion
// (dst keeps the rows written so far). The conversion is finished when it returns. An oversized
// src leaves dst untouched.
int adj_render_display(const raw48_image *src, rst_image *dst);
