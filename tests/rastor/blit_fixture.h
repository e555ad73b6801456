// Plain-memory images (kind 2) fenced by inaccessible pages, and helpers for the blit tests.
#pragma once
#include <windows.h>
#include <stdint.h>

#include "rst_core.h"

// A kind-2 image whose pixel block touches an inaccessible page on one side: after its last
// row (reads past the end fault) or before its first row (reads before the start fault).
// Columns between width and stride hold a sentinel that drawing must never change.
class guarded_image {
public:
    enum fence { fence_after, fence_before };
    guarded_image(int32_t w, int32_t h, int32_t pad = 0, fence where = fence_after);
    ~guarded_image();
    guarded_image(const guarded_image &) = delete;
    guarded_image &operator=(const guarded_image &) = delete;

    rst_image img;
    uint32_t &at(int32_t x, int32_t y) { return img.pixels[(size_t)y * img.stride + x]; }
    uint32_t at(int32_t x, int32_t y) const { return img.pixels[(size_t)y * img.stride + x]; }
    void fill(uint32_t v);
    // Fills from a seed: bytes biased toward the special transparencies 0, 127, 128 and 255.
    void fill_random(uint32_t seed);
    bool padding_intact() const;
    // True when both images hold the same pixels in the given rectangle.
    bool same_rect(const guarded_image &o, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;

private:
    void *base_;
};

static const uint32_t guarded_sentinel = 0xA5C3E10Fu;

// Runs fn under the fault guard; false when it faulted (a read or write outside an image).
bool run_guarded(void (*fn)(void *), void *arg);

// A seeded generator for test inputs (xorshift32).
uint32_t test_rand(uint32_t *state);
