// Work cut into bands that run at once on the system's thread pool.
#include "util_bands.h"
#include <windows.h>
#include "fault_guard.h"

uint32_t util_band_count(uint64_t work, uint64_t min_work, uint64_t pieces, int wanted)
{
    uint64_t n;
    if (wanted > 0) {
        n = (uint64_t)wanted;
    } else if (work < min_work) {
        return 1;
    } else {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        n = info.dwNumberOfProcessors;
    }
    if (n > UTIL_MAX_BANDS)
        n = UTIL_MAX_BANDS;
    if (n > pieces)
        n = pieces;
    return n ? (uint32_t)n : 1;
}

// The bands handed over, and the count of those still running; the last to end sets the event
// the caller waits on.
struct util_band_set {
    util_band_fn fn;
    void *ctx;
    uint32_t count;
    volatile LONG running;
    HANDLE done;
};

struct util_band {
    util_band_set *set;
    uint32_t index;
    int ok;
};

static void util_band_body(void *arg)
{
    util_band *b = (util_band *)arg;
    b->set->fn(b->set->ctx, b->index, b->set->count);
}

static void util_band_run(util_band *b)
{
    b->ok = fault_call_guarded(util_band_body, b, nullptr);
}

static DWORD WINAPI util_band_pooled(void *arg)
{
    util_band *b = (util_band *)arg;
    util_band_set *set = b->set;
    util_band_run(b);
    if (InterlockedDecrement(&set->running) == 0)
        SetEvent(set->done);
    return 0;
}

int util_run_bands(uint32_t count, util_band_fn band, void *ctx)
{
    if (count < 1)
        count = 1;
    if (count > UTIL_MAX_BANDS)
        count = UTIL_MAX_BANDS;
    util_band_set set = {band, ctx, count, 0, nullptr};
    util_band bands[UTIL_MAX_BANDS];
    bool here[UTIL_MAX_BANDS] = {};
    uint32_t pooled = count - 1;
    if (pooled && !(set.done = CreateEventW(nullptr, TRUE, FALSE, nullptr)))
        pooled = 0;
    for (uint32_t i = 0; i < count; i++) {
        bands[i].set = &set;
        bands[i].index = i;
        bands[i].ok = 0;
        here[i] = i >= pooled;
    }
    // The count starts above the number of pooled bands so that none of them can set the event
    // before every one has been handed over; the caller takes its own share off at the end.
    set.running = 1;
    for (uint32_t i = 0; i < pooled; i++) {
        InterlockedIncrement(&set.running);
        if (!QueueUserWorkItem(util_band_pooled, &bands[i], WT_EXECUTEDEFAULT)) {
            InterlockedDecrement(&set.running);
            here[i] = true;
        }
    }
    // The caller's own band first, then any the pool refused.
    util_band_run(&bands[count - 1]);
    for (uint32_t i = 0; i + 1 < count; i++)
        if (here[i])
            util_band_run(&bands[i]);
    if (set.done) {
        if (InterlockedDecrement(&set.running) != 0)
            WaitForSingleObject(set.done, INFINITE);
        CloseHandle(set.done);
    }
    int ok = 1;
    for (uint32_t i = 0; i < count; i++)
        ok &= bands[i].ok;
    return ok;
}

struct util_touch_job {
    volatile unsigned char *p;
    size_t pages;
};

static const size_t util_page_bytes = 4096;

static void util_touch_band(void *ctx, uint32_t index, uint32_t count)
{
    const util_touch_job *job = (const util_touch_job *)ctx;
    size_t first = (size_t)util_band_start(job->pages, index, count);
    size_t end = (size_t)util_band_start(job->pages, index + 1, count);
    for (size_t i = first; i < end; i++)
        job->p[i * util_page_bytes] = 0;
}

void util_touch_pages(void *p, size_t bytes)
{
    // Every page that holds a byte of the block, the first one from the block's start.
    util_touch_job job = {(volatile unsigned char *)p, (bytes + util_page_bytes - 1) / util_page_bytes};
    if (!p || job.pages == 0)
        return;
    // Below a few megabytes the threads would cost more than the pages.
    util_run_bands(util_band_count(job.pages, 1024, job.pages, 0), util_touch_band, &job);
}
