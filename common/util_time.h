// High-resolution clock and elapsed-time conversions, with a seam that stands in for the counter.
#pragma once
#include <stdint.h>

// Where time stamps come from. The defaults call QueryPerformanceFrequency, QueryPerformanceCounter and
// GetTickCount; tests replace the members to play a machine with or without a counter, and restore them.
// frequency and counter return nonzero on success.
struct time_clock_calls {
    int (*frequency)(uint64_t *out);
    int (*counter)(uint64_t *out);
    uint32_t (*ticks)(void);
};
extern time_clock_calls time_clock;
// The real calls, for restoring time_clock.
extern const time_clock_calls time_clock_system;

// Performance-counter ticks, or GetTickCount milliseconds (high half 0) without a counter.
uint64_t time_now(void);
// Time between two stamps of time_now. A t1 below t0 is taken as a wrapped counter.
double time_elapsed_seconds(uint64_t t0, uint64_t t1);
// The same in milliseconds, rounded to the nearest with a counter; the low 32 bits are returned.
int time_elapsed_ms(uint64_t t0, uint64_t t1);
