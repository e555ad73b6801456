// Work cut into bands that run at once on the system's thread pool, the caller taking the last.
#pragma once
#include <stddef.h>
#include <stdint.h>

enum { UTIL_MAX_BANDS = 8 };

// Below this many pixels a picture is worked on by one thread: starting the others would cost
// more than they save.
static const uint64_t UTIL_BAND_MIN_PIXELS = 262144;

// One band's work: `index` of `count`, with the caller's context. Bands must not share what they
// write.
typedef void (*util_band_fn)(void *ctx, uint32_t index, uint32_t count);

// The number of bands for `work` (pixels, pages) cut into at most `pieces` bands (rows): 1 below
// `min_work`, otherwise one per processor; at most UTIL_MAX_BANDS and `pieces`, at least 1.
// `wanted` above 0 sets the count whatever the work (tests and benchmarks pin it this way).
uint32_t util_band_count(uint64_t work, uint64_t min_work, uint64_t pieces, int wanted);

// Runs band(ctx, i, count) for i = 0 .. count - 1 (count is clamped to 1 .. UTIL_MAX_BANDS): all
// but the last on the system's thread pool, whose threads stay for the next call, the last on the
// calling thread, which then waits for the others; a band the pool does not take runs here too.
// Each band runs under its own fault guard. 1 when every band ran to its end, 0 when one faulted.
int util_run_bands(uint32_t count, util_band_fn band, void *ctx);

// The first of `items` that band `index` of `count` takes: bands are as even as whole items allow
// and band i ends where band i + 1 begins.
static inline uint64_t util_band_start(uint64_t items, uint32_t index, uint32_t count)
{
    return items / count * index + items % count * index / count;
}

// Touches every page of `bytes` at `p` (fresh, writable, nothing in it yet) in bands, so that
// the system hands the pages out on several processors at once rather than one by one when they
// are first written. The contents become unspecified.
void util_touch_pages(void *p, size_t bytes);
