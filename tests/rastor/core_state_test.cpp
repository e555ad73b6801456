// Engine core: start-up, thread slots, checkerboard and processor level.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "rst_core.h"

TEST(RstState, CheckerEntries)
{
    rst_init();
    struct {
        int x, y;
        uint32_t want;
    } rows[] = {{0, 0, 0x00FFFFFF}, {4, 0, 0},          {4, 4, 0x00FFFFFF}, {15, 15, 0x00FFFFFF},
                {12, 3, 0},         {3, 3, 0x00FFFFFF}, {0, 4, 0},          {8, 0, 0x00FFFFFF}};
    for (auto &r : rows)
        EXPECT_EQ(r.want, rst_checker[(r.y & 15) * 16 + (r.x & 15)]) << r.x << "," << r.y;
}

TEST(RstState, CpuLevelIsConsistent)
{
    rst_init();
    // This machine has SSE2 on every x86_64 processor; the level follows the probes in order.
    EXPECT_EQ(1, cpu_has_cpuid());
    EXPECT_EQ(1, cpu_has_sse2());
    int want = !cpu_has_sse2() ? 0 : !cpu_has_sse3() ? 2 : !cpu_has_ssse3() ? 3 : 4;
    EXPECT_EQ(want, rst_cpu_level_detected);
    EXPECT_EQ(rst_cpu_level_detected, rst_cpu_level);
}

TEST(RstState, ClipIsStoredAsGivenAndStatusKept)
{
    rst_thread_ctx *ctx = rst_get_thread_ctx();
    ctx->status = 77;
    EXPECT_EQ(1, rst_set_clip(30, 40, 10, 20));
    EXPECT_EQ(30, ctx->clip_left);
    EXPECT_EQ(40, ctx->clip_top);
    EXPECT_EQ(10, ctx->clip_right);
    EXPECT_EQ(20, ctx->clip_bottom);
    EXPECT_EQ(77u, ctx->status);
    EXPECT_EQ(ctx, rst_get_thread_ctx());
    EXPECT_EQ(GetCurrentThreadId(), ctx->thread_id);
}

namespace {

struct thread_probe {
    rst_thread_ctx *slot;
    HANDLE go;
};

DWORD WINAPI take_slot(void *arg)
{
    thread_probe *p = static_cast<thread_probe *>(arg);
    p->slot = rst_get_thread_ctx();
    if (p->go)
        WaitForSingleObject(p->go, INFINITE);
    return 0;
}

rst_thread_ctx *slot_of_new_thread(HANDLE go = nullptr, HANDLE *thread = nullptr, thread_probe *probe = nullptr)
{
    thread_probe local = {nullptr, go};
    thread_probe *p = probe ? probe : &local;
    p->go = go;
    HANDLE h = CreateThread(nullptr, 0, take_slot, p, 0, nullptr);
    if (thread) {
        *thread = h;
        while (!p->slot)
            Sleep(1);
        return p->slot;
    }
    WaitForSingleObject(h, INFINITE);
    CloseHandle(h);
    return p->slot;
}

void restart_engine()
{
    while (rst_init_count > 0)
        rst_shutdown();
    rst_init();
}

} // namespace

TEST(RstState, SlotsAreReusedAfterTheirThreadEnds)
{
    restart_engine();
    rst_thread_ctx *mine = rst_get_thread_ctx();
    EXPECT_EQ(&rst_ctx_table[0], mine);
    rst_thread_ctx *second = slot_of_new_thread();
    EXPECT_EQ(&rst_ctx_table[1], second);
    second->clip_right = 99; // left behind by the ended thread
    // The second thread has ended: the next new thread sweeps its slot and inherits its clip.
    rst_thread_ctx *third = slot_of_new_thread();
    EXPECT_EQ(&rst_ctx_table[1], third);
    EXPECT_EQ(99, third->clip_right);
}

TEST(RstState, SixtyFiveLiveThreadsShareSlotZero)
{
    restart_engine();
    rst_get_thread_ctx(); // this thread: slot 0
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::vector<HANDLE> threads(64);
    std::vector<thread_probe> probes(64);
    for (int i = 0; i < 64; ++i) {
        probes[i] = {nullptr, go};
        slot_of_new_thread(go, &threads[i], &probes[i]);
    }
    // Slots 1..63 went to the first 63 threads; the 64th found none free and took slot 0.
    for (int i = 0; i < 63; ++i)
        EXPECT_EQ(&rst_ctx_table[i + 1], probes[i].slot) << i;
    EXPECT_EQ(&rst_ctx_table[0], probes[63].slot);
    // This thread lost slot 0 and takes it back at its next call.
    EXPECT_EQ(&rst_ctx_table[0], rst_get_thread_ctx());
    EXPECT_EQ(GetCurrentThreadId(), rst_ctx_table[0].thread_id);
    SetEvent(go);
    for (HANDLE h : threads) {
        WaitForSingleObject(h, INFINITE);
        CloseHandle(h);
    }
    CloseHandle(go);
}

TEST(RstState, InitTwiceAndShutdown)
{
    restart_engine();
    rst_get_thread_ctx();
    rst_thread_ctx *table = rst_ctx_table;
    ASSERT_NE(nullptr, table);
    EXPECT_EQ(1, rst_init());
    EXPECT_EQ(table, rst_ctx_table); // the second start-up changes nothing
    EXPECT_EQ(1, rst_init_count);
    EXPECT_EQ(1, rst_shutdown());
    EXPECT_EQ(0, rst_init_count);
    EXPECT_EQ(nullptr, rst_ctx_table);
    EXPECT_EQ(1, rst_shutdown()); // not started: nothing happens
    EXPECT_EQ(0, rst_init_count);
    EXPECT_NE(nullptr, rst_get_thread_ctx()); // the next call starts the engine again
    EXPECT_EQ(1, rst_init_count);
}
