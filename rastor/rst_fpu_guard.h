// Scope guard that runs the edge arithmetic of the shapes in single precision with truncation.
//
// The shapes' worked coverage and weights depend on every float operation rounding toward zero,
// so the mode is set once for a whole scan. The caller's own state is put back on every exit,
// early returns included: callers may run with any rounding they chose.
#pragma once
#include <float.h>
#include <xmmintrin.h>

struct rst_fpu_guard {
    unsigned int saved_csr; // SSE control and status register on entry
#if defined(__i386__)
    unsigned int saved_cw; // x87 control word on entry (precision and rounding)
#endif

    rst_fpu_guard()
    {
#if defined(__i386__)
        // The 32-bit build still has x87 code in the runtime's maths functions.
        saved_cw = _controlfp(0, 0);
        _controlfp(_PC_24, _MCW_PC);
        _controlfp(_RC_CHOP, _MCW_RC);
#endif
        // Float arithmetic itself runs on SSE in both builds: its rounding field is what counts.
        saved_csr = _mm_getcsr();
        _mm_setcsr((saved_csr & ~0x6000u) | 0x6000u);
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
