// Engine state: start-up and shut-down, the per-thread context table, the checkerboard and the
// processor level.
#include "rst_core.h"

#include <string.h>

#include "fault_guard.h"
#include "util_sysproc.h"

int32_t rst_init_count = 0;
CRITICAL_SECTION rst_lock_cs;
rst_thread_ctx *rst_ctx_table = nullptr;
rst_open_thread_fn rst_open_thread_proc = nullptr;
int32_t rst_cpu_level_detected = 0;
int32_t rst_cpu_level = 0;
uint32_t rst_checker[256];
rst_image status_texture = {};

// Handed out when the table's memory cannot be had: callers always get a slot to write to.
static rst_thread_ctx rst_fallback_ctx;

static void rst_free_table()
{
    if (rst_ctx_table) {
        GlobalFree(rst_ctx_table);
        rst_ctx_table = nullptr;
    }
}

static int rst_detect_cpu_level()
{
    if (!cpu_has_sse2())
        return 0;
    if (!cpu_has_sse3())
        return 2;
    return cpu_has_ssse3() ? 4 : 3;
}

int rst_init()
{
    if (rst_init_count != 0)
        return 1;
    rst_init_count = 1;
    // 0x80000FA0: spin count 4000 with the wait event allocated at once.
    InitializeCriticalSectionAndSpinCount(&rst_lock_cs, 0x80000FA0u);
    rst_init_checker();
    rst_cpu_level_detected = rst_detect_cpu_level();
    rst_cpu_level = rst_cpu_level_detected;
    rst_open_thread_proc = util_system_fn<rst_open_thread_fn>(L"kernel32.dll", "OpenThread");
    // The table made while building the checkerboard is dropped; the next call makes a new one.
    rst_free_table();
    return 1;
}

int rst_shutdown()
{
    if (rst_init_count <= 0)
        return 1;
    if (--rst_init_count == 0) {
        DeleteCriticalSection(&rst_lock_cs);
        rst_free_table();
    }
    return 1;
}

// A slot whose thread has ended is free again. A thread that no longer exists at all (its last
// handle closed: opening it fails with ERROR_INVALID_PARAMETER) has ended too; one that cannot
// be opened for another reason, or asked for its exit code, keeps its slot.
static void rst_sweep_dead_threads()
{
    if (!rst_open_thread_proc)
        return;
    for (int i = 0; i < RST_CTX_SLOTS; ++i) {
        uint32_t id = rst_ctx_table[i].thread_id;
        if (!id)
            continue;
        HANDLE h = rst_open_thread_proc(0x1F03FF, FALSE, id);
        if (!h) {
            if (GetLastError() == ERROR_INVALID_PARAMETER)
                rst_ctx_table[i].thread_id = 0;
            continue;
        }
        DWORD code = 0;
        BOOL read = GetExitCodeThread(h, &code);
        CloseHandle(h);
        if (read && code != STILL_ACTIVE)
            rst_ctx_table[i].thread_id = 0;
    }
}

rst_thread_ctx *rst_get_thread_ctx()
{
    if (rst_init_count < 1)
        rst_init();
    uint32_t id = GetCurrentThreadId();
    EnterCriticalSection(&rst_lock_cs);
    if (!rst_ctx_table) {
        rst_ctx_table = static_cast<rst_thread_ctx *>(
            GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, RST_CTX_SLOTS * sizeof(rst_thread_ctx)));
        if (!rst_ctx_table) {
            LeaveCriticalSection(&rst_lock_cs);
            rst_fallback_ctx.thread_id = id;
            return &rst_fallback_ctx;
        }
    }
    rst_thread_ctx *slot = nullptr;
    for (int i = 0; i < RST_CTX_SLOTS && id; ++i) {
        if (rst_ctx_table[i].thread_id == id) {
            slot = &rst_ctx_table[i];
            break;
        }
    }
    if (!slot) {
        rst_sweep_dead_threads();
        slot = &rst_ctx_table[0]; // all slots owned by live threads: share slot 0
        for (int i = 0; i < RST_CTX_SLOTS; ++i) {
            if (rst_ctx_table[i].thread_id == 0) {
                slot = &rst_ctx_table[i];
                break;
            }
        }
        // The clip rectangle and status stay as the previous owner left them.
        slot->thread_id = id;
    }
    LeaveCriticalSection(&rst_lock_cs);
    return slot;
}

int rst_set_clip(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    rst_thread_ctx *ctx = rst_get_thread_ctx();
    ctx->clip_left = left;
    ctx->clip_top = top;
    ctx->clip_right = right;
    ctx->clip_bottom = bottom;
    return 1;
}

int rst_init_checker()
{
    rst_get_thread_ctx()->status = RST_ST_OK;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            rst_checker[y * 16 + x] = ((x >> 2) + (y >> 2)) % 2 == 0 ? 0x00FFFFFFu : 0x00000000u;
    return 1;
}

// Processor probes: each runs its instruction under the fault guard; a processor that lacks the
// instruction raises an illegal-instruction exception, which gives 0.

static void probe_cpuid(void *out)
{
    unsigned a = 0, b, c, d;
    __asm__ __volatile__("cpuid" : "+a"(a), "=b"(b), "=c"(c), "=d"(d));
    *static_cast<int *>(out) = 1;
}

static void probe_sse2(void *out)
{
    __asm__ __volatile__("xorpd %%xmm0, %%xmm0" : : : "xmm0");
    *static_cast<int *>(out) = 1;
}

static void probe_sse3(void *out)
{
    float a[4] = {320.0f, 0, 0, 0}, b[4] = {295.0f, 0, 0, 0}, r[4];
    __asm__ __volatile__("movups %1, %%xmm0\n\t"
                         "movups %2, %%xmm1\n\t"
                         "addsubps %%xmm1, %%xmm0\n\t"
                         "movups %%xmm0, %0"
                         : "=m"(r)
                         : "m"(a), "m"(b)
                         : "xmm0", "xmm1");
    *static_cast<int *>(out) = (int)r[0] == 25;
}

static void probe_ssse3(void *out)
{
    unsigned char u[16] = {9, 4}; // unsigned operand
    signed char s[16] = {1, 3};   // signed operand
    uint32_t r[4];
    __asm__ __volatile__("movdqu %1, %%xmm0\n\t"
                         "movdqu %2, %%xmm1\n\t"
                         "pmaddubsw %%xmm1, %%xmm0\n\t"
                         "movdqu %%xmm0, %0"
                         : "=m"(r)
                         : "m"(u), "m"(s)
                         : "xmm0", "xmm1");
    *static_cast<int *>(out) = r[0] == 21;
}

static int cpu_probe(fault_body body)
{
    int result = 0;
    return fault_call_guarded(body, &result, nullptr) ? result : 0;
}

int cpu_has_cpuid()
{
    return cpu_probe(probe_cpuid);
}
int cpu_has_sse2()
{
    return cpu_has_cpuid() && cpu_probe(probe_sse2);
}
int cpu_has_sse3()
{
    return cpu_has_cpuid() && cpu_probe(probe_sse3);
}
int cpu_has_ssse3()
{
    return cpu_has_cpuid() && cpu_probe(probe_ssse3);
}
