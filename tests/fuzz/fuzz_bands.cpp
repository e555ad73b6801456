// The bands of the take-over's copy on native threads, for the fuzz build: the band count the case
// asks for (raw_copy_threads), all but the last on threads of their own, the last on the caller.
#include "util_bands.h"

#include <thread>
#include <vector>

uint32_t util_band_count(uint64_t work, uint64_t min_work, uint64_t pieces, int wanted)
{
    uint64_t n = wanted > 0 ? (uint64_t)wanted : work < min_work ? 1 : UTIL_MAX_BANDS;
    n = n > pieces ? pieces : n;
    n = n > UTIL_MAX_BANDS ? UTIL_MAX_BANDS : n;
    return n ? (uint32_t)n : 1;
}

int util_run_bands(uint32_t count, util_band_fn band, void *ctx)
{
    count = count < 1 ? 1 : count > UTIL_MAX_BANDS ? UTIL_MAX_BANDS : count;
    std::vector<std::thread> others;
    for (uint32_t i = 0; i + 1 < count; i++)
        others.emplace_back(band, ctx, i, count);
    band(ctx, count - 1, count);
    for (std::thread &t : others)
        t.join();
    return 1;
}
