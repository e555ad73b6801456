// Work in bands: the bands cover the items once, in order and evenly; every band runs once, on the
// pool or on the caller; a fault in one band fails the run without stopping the others; touching
// the pages of a block stays inside it.
#include <gtest/gtest.h>
#include <windows.h>
#include <vector>
#include "fault_guard.h"
#include "util_bands.h"

TEST(UtilBands, BandsCoverTheItemsOnceAndEvenly)
{
    const uint64_t items[] = {0, 1, 7, 8, 9, 1000, 4000, 4001, 65535, 100000000};
    for (uint64_t n : items)
        for (uint32_t count = 1; count <= UTIL_MAX_BANDS; count++) {
            EXPECT_EQ(util_band_start(n, 0, count), 0u) << n << " in " << count;
            EXPECT_EQ(util_band_start(n, count, count), n) << n << " in " << count;
            for (uint32_t i = 0; i < count; i++) {
                uint64_t size = util_band_start(n, i + 1, count) - util_band_start(n, i, count);
                EXPECT_TRUE(size == n / count || size == n / count + 1)
                    << n << " in " << count << ": band " << i << " has " << size;
            }
        }
}

TEST(UtilBands, CountFollowsTheWorkAndTheWish)
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    uint32_t procs = info.dwNumberOfProcessors < UTIL_MAX_BANDS ? info.dwNumberOfProcessors : (uint32_t)UTIL_MAX_BANDS;
    // (work, least work for bands, pieces, wanted)
    EXPECT_EQ(util_band_count(99, 100, 1000, 0), 1u);
    EXPECT_EQ(util_band_count(100, 100, 1000, 0), procs);
    EXPECT_EQ(util_band_count(1000, 1, 3, 0), procs < 3 ? procs : 3u) << "no more bands than pieces";
    EXPECT_EQ(util_band_count(0, 0, 0, 0), 1u);
    EXPECT_EQ(util_band_count(99, 100, 1000, 5), 5u) << "a wished count does not depend on the work";
    EXPECT_EQ(util_band_count(99, 100, 1000, -2), 1u);
    EXPECT_EQ(util_band_count(1000, 1, 1000, 50), (uint32_t)UTIL_MAX_BANDS);
    EXPECT_EQ(util_band_count(1000, 1, 2, 6), 2u);
}

namespace {

struct band_log {
    volatile LONG runs[UTIL_MAX_BANDS];
    volatile LONG other_thread;
    DWORD caller;
    uint32_t seen_count[UTIL_MAX_BANDS];
    int fault_band; // -1 for none
};

void logging_band(void *ctx, uint32_t index, uint32_t count)
{
    band_log *log = (band_log *)ctx;
    InterlockedIncrement(&log->runs[index]);
    log->seen_count[index] = count;
    if (GetCurrentThreadId() != log->caller)
        InterlockedIncrement(&log->other_thread);
    Sleep(5); // long enough that the pool must take bands while the caller works on its own
    if ((int)index == log->fault_band)
        *(volatile int *)nullptr = 1;
}

} // namespace

TEST(UtilBands, EveryBandRunsOnceAndAFaultFailsTheRun)
{
    const struct {
        uint32_t asked, ran;
        int fault_band;
        int ok;
    } cases[] = {{0, 1, -1, 1}, {1, 1, -1, 1}, {4, 4, -1, 1}, {20, UTIL_MAX_BANDS, -1, 1}, {4, 4, 0, 0}, {4, 4, 3, 0}};
    for (const auto &c : cases) {
        band_log log = {};
        log.caller = GetCurrentThreadId();
        log.fault_band = c.fault_band;
        EXPECT_EQ(util_run_bands(c.asked, logging_band, &log), c.ok) << "asked " << c.asked;
        for (uint32_t i = 0; i < UTIL_MAX_BANDS; i++) {
            EXPECT_EQ(log.runs[i], i < c.ran ? 1 : 0) << "asked " << c.asked << ", band " << i;
            if (i < c.ran) {
                EXPECT_EQ(log.seen_count[i], c.ran);
            }
        }
        if (c.ran > 1) {
            EXPECT_GT(log.other_thread, 0) << "asked " << c.asked << ": every band ran on the caller";
        }
    }
}

TEST(UtilBands, TouchingPagesStaysInsideTheBlock)
{
    // Blocks that end on a page boundary and a byte short of one, followed by a page that may not
    // be touched; sizes below and above the point where threads are used.
    const size_t page = 4096;
    const size_t pages_list[] = {1, 3, 1024, 1500};
    for (size_t pages : pages_list)
        for (size_t short_by : {(size_t)0, (size_t)1, page - 1}) {
            size_t bytes = pages * page - short_by;
            unsigned char *p =
                (unsigned char *)VirtualAlloc(nullptr, (pages + 1) * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
            ASSERT_TRUE(p);
            DWORD old = 0;
            ASSERT_TRUE(VirtualProtect(p + pages * page, page, PAGE_NOACCESS, &old));
            struct arg_t {
                unsigned char *p;
                size_t bytes;
            } arg = {p, bytes};
            int ok = fault_call_guarded(
                [](void *a) {
                    arg_t *t = (arg_t *)a;
                    util_touch_pages(t->p, t->bytes);
                },
                &arg, nullptr);
            EXPECT_EQ(ok, 1) << pages << " pages less " << short_by;
            VirtualFree(p, 0, MEM_RELEASE);
        }
}
