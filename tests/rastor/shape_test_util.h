// Test helpers for the drawing operations: plain-memory images inside a guard band, pixel sets,
// the byte mix written out from its formula, and the rounding mode around a call.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <xmmintrin.h>
#include <stdint.h>
#include <set>
#include <utility>
#include <vector>

#include "rst_core.h"

// A record of kind 2 whose pixels sit inside a frame of `guard` sentinel pixels on every side
// (the stride runs through the side bands), so a write outside the image shows in the frame.
struct guarded_image {
    static const uint32_t sentinel = 0xA5C3E187u;
    int32_t w, h, guard;
    std::vector<uint32_t> buf;
    rst_image img;

    guarded_image(int32_t width, int32_t height, uint32_t fill = 0, int32_t guard_px = 48)
        : w(width), h(height), guard(guard_px),
          buf((size_t)(width + 2 * guard_px) * (size_t)(height + 2 * guard_px), sentinel), img()
    {
        img.width = (uint32_t)w;
        img.height = (uint32_t)h;
        img.stride = (uint32_t)(w + 2 * guard);
        img.pixels = buf.data() + (size_t)guard * img.stride + guard;
        img.kind = 2;
        img.bits_per_pixel = 32;
        clear(fill);
    }
    void clear(uint32_t fill)
    {
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                at(x, y) = fill;
    }
    uint32_t &at(int32_t x, int32_t y) { return img.pixels[(size_t)y * img.stride + x]; }
    bool frame_intact() const
    {
        const int64_t s = (int64_t)w + 2 * guard;
        for (int64_t y = 0; y < (int64_t)h + 2 * guard; ++y)
            for (int64_t x = 0; x < s; ++x) {
                bool inside = y >= guard && y < guard + h && x >= guard && x < guard + w;
                if (!inside && buf[(size_t)(y * s + x)] != sentinel)
                    return false;
            }
        return true;
    }
    // Coordinates of every pixel that differs from `background`.
    std::set<std::pair<int, int>> changed(uint32_t background)
    {
        std::set<std::pair<int, int>> out;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                if (at(x, y) != background)
                    out.insert({x, y});
        return out;
    }
};

typedef std::set<std::pair<int, int>> pixel_set;

// a + floor((b - a) * f / 256) on each byte: the mix as the engine's rules state it.
static inline uint32_t oracle_mix(uint32_t a, uint32_t b, uint32_t f)
{
    uint32_t out = 0;
    for (int s = 0; s < 32; s += 8) {
        int32_t ca = (int32_t)((a >> s) & 0xFF), cb = (int32_t)((b >> s) & 0xFF);
        int32_t d = (cb - ca) * (int32_t)f;
        int32_t q = d >= 0 ? d / 256 : -((-d + 255) / 256);
        out |= (uint32_t)(ca + q) << s;
    }
    return out;
}

// The rounding state a caller may have chosen: SSE rounding field (and the x87 word on i686).
struct fp_state {
    unsigned int csr_rc;
    unsigned int x87;
    bool operator==(const fp_state &o) const { return csr_rc == o.csr_rc && x87 == o.x87; }
};

static inline fp_state fp_read()
{
    fp_state s;
    s.csr_rc = _mm_getcsr() & 0x6000u;
#if defined(__i386__)
    s.x87 = _controlfp(0, 0) & (_MCW_RC | _MCW_PC);
#else
    s.x87 = 0;
#endif
    return s;
}

// Runs fn with rounding upward (and on i686 64-bit x87 precision), a state no shape uses, and
// checks that the call hands it back.
template <typename F> void expect_fp_kept(const char *what, F fn)
{
    const unsigned int csr = _mm_getcsr();
#if defined(__i386__)
    const unsigned int cw = _controlfp(0, 0);
    _controlfp(_RC_UP | _PC_64, _MCW_RC | _MCW_PC);
#endif
    _mm_setcsr((csr & ~0x6000u) | 0x4000u);
    const fp_state before = fp_read();
    fn();
    const fp_state after = fp_read();
    _mm_setcsr(csr);
#if defined(__i386__)
    _controlfp(cw, _MCW_RC | _MCW_PC);
#endif
    EXPECT_TRUE(before == after) << what << ": rounding state changed by the call";
}
