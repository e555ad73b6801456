// The engine tests' one image fixture: a plain-memory image inside a sentinel frame, fenced by
// inaccessible pages, so writes outside the image show and reads past the block fault.
#pragma once
#include <stdint.h>
#include <set>
#include <utility>
#include <vector>

#include "rst_core.h"

// A kind-2 image of w x h pixels. `frame` columns on each side and `frame` rows above and below
// hold a pattern (different at every position) that drawing must never change; the stride runs
// through the side columns. The whole block touches an inaccessible page on one side: after its
// last row (reads past the end fault) or before its first row. With frame 0 the pixels
// themselves touch the fence.
class guarded_image {
public:
    enum fence { fence_after, fence_before };
    guarded_image(int32_t width, int32_t height, uint32_t fill_word = 0, int32_t frame_px = 2,
                  fence where = fence_after);
    ~guarded_image();
    guarded_image(const guarded_image &) = delete;
    guarded_image &operator=(const guarded_image &) = delete;

    const int32_t w, h, frame, stride;
    rst_image img;

    uint32_t &at(int32_t x, int32_t y) { return img.pixels[(size_t)y * img.stride + x]; }
    uint32_t at(int32_t x, int32_t y) const { return img.pixels[(size_t)y * img.stride + x]; }
    void fill(uint32_t v);
    // Fills from a seed: bytes biased toward the special transparencies 0, 127, 128 and 255.
    void fill_random(uint32_t seed);
    // True when every word of the frame still holds its pattern.
    bool frame_intact() const;
    // True when both images hold the same pixels in the given rectangle.
    bool same_rect(const guarded_image &o, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    // The pixels row by row, without the frame.
    std::vector<uint32_t> pixels() const;
    // The whole block, frame included.
    std::vector<uint32_t> block() const;
    // Coordinates of every pixel that differs from `background`.
    std::set<std::pair<int, int>> changed(uint32_t background) const;

private:
    static uint32_t frame_word(size_t i) { return 0x5EC0DE00u ^ (uint32_t)(i * 2654435761u); }
    void *base_;
    uint32_t *block_;
    size_t words_;
};

// Puts the thread's clip rectangle back to its start-up state when the scope ends, also after a
// failed assertion left the test early.
struct clip_reset {
    ~clip_reset() { rst_set_clip(0, 0, 0, 0); }
};

// Runs fn under the fault guard; false when it faulted (a read or write outside an image).
bool run_guarded(void (*fn)(void *), void *arg);
// Runs the callable f under the fault guard; false when it faulted.
template <class F> bool guarded(F &f)
{
    return run_guarded([](void *p) { (*static_cast<F *>(p))(); }, &f);
}
