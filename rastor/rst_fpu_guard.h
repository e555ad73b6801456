// Scope guard that fixes the floating-point rounding of the shapes for the length of a call.
//
// The shapes' worked spans, coverage and weights depend on how each float operation rounds, so
// they never run in whatever mode their caller chose: the set-up of a shape runs rounded to
// nearest, its edge arithmetic in single precision with truncation. The caller's own state is put
// back on every exit, early returns included. Guards nest.
#pragma once
#include <float.h>
#include <xmmintrin.h>

enum rst_fpu_mode {
    RST_FPU_NEAREST, // round to nearest (x87: 53-bit precision)
    RST_FPU_CHOP,    // round toward zero (x87: 24-bit precision)
};

// Pins values computed before a change of rounding mode to that side of it. The compiler does not
// count the rounding mode as an input of float arithmetic: without the pin it may move a set-up
// value's computation past the guard that changes the mode, into the loop that uses it, and the
// value then rounds in the loop's mode.
static inline void rst_fpu_settle_one(float &v)
{
    __asm__ __volatile__("" : "+x"(v));
}
static inline void rst_fpu_settle_one(double &v)
{
    __asm__ __volatile__("" : "+x"(v));
}
template <class... T> static inline void rst_fpu_settle(T &...values)
{
    (rst_fpu_settle_one(values), ...);
}

struct rst_fpu_guard {
    unsigned int saved_csr; // SSE control and status register on entry
#if defined(__i386__)
    unsigned int saved_cw; // x87 control word on entry (precision and rounding)
#endif

    explicit rst_fpu_guard(rst_fpu_mode mode)
    {
        const bool chop = mode == RST_FPU_CHOP;
#if defined(__i386__)
        // The 32-bit build still has x87 code in the runtime's maths functions.
        saved_cw = _controlfp(0, 0);
        _controlfp(chop ? _PC_24 : _PC_53, _MCW_PC);
        _controlfp(chop ? _RC_CHOP : _RC_NEAR, _MCW_RC);
#endif
        // Float arithmetic itself runs on SSE in both builds: its rounding field is what counts.
        saved_csr = _mm_getcsr();
        _mm_setcsr((saved_csr & ~0x6000u) | (chop ? 0x6000u : 0u));
    }

    ~rst_fpu_guard()
    {
#if defined(__i386__)
        _controlfp(saved_cw, _MCW_PC | _MCW_RC);
#endif
        // Only the rounding field goes back: exception flags raised meanwhile stay visible.
        _mm_setcsr((_mm_getcsr() & ~0x6000u) | (saved_csr & 0x6000u));
    }

    rst_fpu_guard(const rst_fpu_guard &) = delete;
    rst_fpu_guard &operator=(const rst_fpu_guard &) = delete;
};
