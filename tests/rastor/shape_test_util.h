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

#include "guarded_image.h"
#include "rst_core.h"

// The frame around the shape tests' images: wide enough that a shape spilling past the clip
// rectangle by a few pixels shows in it instead of wrapping into other rows.
const int32_t shape_frame = 48;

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
