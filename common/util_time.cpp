// High-resolution clock and elapsed-time conversions, with a seam that stands in for the counter.
#include "util_time.h"

#include <windows.h>
#include <math.h>

static int time_sys_frequency(uint64_t *out)
{
    LARGE_INTEGER f;
    if (!QueryPerformanceFrequency(&f))
        return 0;
    *out = (uint64_t)f.QuadPart;
    return 1;
}

static int time_sys_counter(uint64_t *out)
{
    LARGE_INTEGER c;
    if (!QueryPerformanceCounter(&c))
        return 0;
    *out = (uint64_t)c.QuadPart;
    return 1;
}

static uint32_t time_sys_ticks(void)
{
    return GetTickCount();
}

const time_clock_calls time_clock_system = {time_sys_frequency, time_sys_counter, time_sys_ticks};
time_clock_calls time_clock = time_clock_system;

uint64_t time_now(void)
{
    uint64_t c = 0;
    if (time_clock.counter(&c))
        return c;
    return time_clock.ticks();
}

// A counter that claims a frequency of 0 is no counter: dividing by it would give infinities.
static int time_counter_frequency(uint64_t *f)
{
    *f = 0;
    return time_clock.frequency(f) && *f != 0;
}

static uint64_t time_counter_delta(uint64_t t0, uint64_t t1)
{
    if (t1 > t0)
        return t1 - t0;
    if (t1 == t0)
        return 0;
    return t1 - t0 - 1; // wrapped, modulo 2^64
}

static uint64_t time_tick_delta(uint64_t t0, uint64_t t1)
{
    if (t1 >= t0)
        return t1 - t0;
    return (t1 + 0xFFFFFFFFull) - t0;
}

double time_elapsed_seconds(uint64_t t0, uint64_t t1)
{
    uint64_t f;
    if (time_counter_frequency(&f))
        return (double)time_counter_delta(t0, t1) / (double)f;
    uint64_t d = time_tick_delta(t0, t1);
    if (d > 0xFFFFFFFFull)
        d = 0xFFFFFFFFull;
    return (double)(uint32_t)d / 1000.0;
}

int time_elapsed_ms(uint64_t t0, uint64_t t1)
{
    uint64_t f;
    if (time_counter_frequency(&f)) {
        uint64_t d = time_counter_delta(t0, t1);
        if (d < (1ull << 52))
            return (int)(uint32_t)((d * 1000 + f / 2) / f);
        // Reduced modulo 2^32 before the conversion: a double beyond the integer range has no defined cast.
        double ms = trunc((double)d / (double)f * 1000.0);
        return (int)(uint32_t)fmod(ms, 4294967296.0);
    }
    uint64_t d = time_tick_delta(t0, t1);
    if (d > 0xFFFFFFFFull)
        return -1;
    return (int)(uint32_t)d;
}
