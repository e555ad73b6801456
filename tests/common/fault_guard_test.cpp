// The fault guard catches hardware and software exceptions and reports their records.
#include <gtest/gtest.h>
#include <windows.h>

#include "fault_guard.h"

namespace {

volatile int *volatile null_ptr = nullptr;
volatile int zero = 0;

void null_write(void *)
{
    *null_ptr = 1;
}
void null_read(void *out)
{
    *static_cast<int *>(out) = *null_ptr;
}
void divide_by_zero(void *out)
{
    *static_cast<int *>(out) = 10 / zero;
}
void raise_unknown(void *)
{
    RaiseException(0xE0123456u, 0, 0, nullptr);
}
void raise_noncontinuable(void *)
{
    RaiseException(0xE0ABCDEFu, EXCEPTION_NONCONTINUABLE, 0, nullptr);
}
void returns_normally(void *out)
{
    *static_cast<int *>(out) = 42;
}

struct guard_case {
    const char *name;
    fault_body body;
    uint32_t code;
    uint32_t flags;
    bool access; // an access violation with these details
    uintptr_t kind;
};

} // namespace

TEST(FaultGuard, CatchesAndDescribesExceptions)
{
    const guard_case cases[] = {
        {"null write", null_write, EXCEPTION_ACCESS_VIOLATION, 0, true, 1},
        {"null read", null_read, EXCEPTION_ACCESS_VIOLATION, 0, true, 0},
        {"divide", divide_by_zero, EXCEPTION_INT_DIVIDE_BY_ZERO, 0, false, 0},
        {"unknown code", raise_unknown, 0xE0123456u, 0, false, 0},
        {"noncontinuable", raise_noncontinuable, 0xE0ABCDEFu, EXCEPTION_NONCONTINUABLE, false, 0},
    };
    for (const guard_case &c : cases) {
        SCOPED_TRACE(c.name);
        int sink = 0;
        fault_info info;
        memset(&info, 0xCC, sizeof info);
        EXPECT_EQ(0, fault_call_guarded(c.body, &sink, &info));
        EXPECT_EQ(c.code, info.code);
        EXPECT_EQ(c.flags, info.flags & EXCEPTION_NONCONTINUABLE);
        EXPECT_NE(nullptr, info.address);
        if (c.access) {
            EXPECT_EQ(c.kind, info.access_kind);
            EXPECT_EQ(0u, info.access_address);
        }
    }
}

TEST(FaultGuard, NormalReturnAndRepeatedUse)
{
    int out = 0;
    EXPECT_EQ(1, fault_call_guarded(returns_normally, &out, nullptr));
    EXPECT_EQ(42, out);
    // The guard must stay usable after many caught faults (no leaked registration or stack).
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(0, fault_call_guarded(null_write, nullptr, nullptr));
    EXPECT_EQ(1, fault_call_guarded(returns_normally, &out, nullptr));
}

namespace {

void nested_guard(void *out)
{
    // An inner guard catches its own fault; the outer call then completes.
    *static_cast<int *>(out) = fault_call_guarded(null_write, nullptr, nullptr);
}

LRESULT CALLBACK faulting_wndproc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_APP + 7)
        *null_ptr = 7;
    return DefWindowProcW(hwnd, msg, wp, lp);
}

void send_faulting_message(void *hwnd)
{
    SendMessageW(static_cast<HWND>(hwnd), WM_APP + 7, 0, 0);
}

} // namespace

TEST(FaultGuard, NestedGuards)
{
    int inner = -1;
    EXPECT_EQ(1, fault_call_guarded(nested_guard, &inner, nullptr));
    EXPECT_EQ(0, inner);
}

TEST(FaultGuard, FaultInsideSendMessage)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = faulting_wndproc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"kds_fault_test";
    RegisterClassW(&wc);
    HWND hwnd =
        CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(nullptr, hwnd);
    fault_info info = {};
    EXPECT_EQ(0, fault_call_guarded(send_faulting_message, hwnd, &info));
    EXPECT_EQ((uint32_t)EXCEPTION_ACCESS_VIOLATION, info.code);
    EXPECT_EQ(1u, info.access_kind);
    DestroyWindow(hwnd);
}

TEST(FaultGuard, Probes)
{
    int value = 5;
    EXPECT_EQ(1, fault_probe_read(&value, sizeof value));
    EXPECT_EQ(1, fault_probe_write(&value, sizeof value));
    EXPECT_EQ(5, value);
    EXPECT_EQ(0, fault_probe_read(nullptr, 4));
    void *page = VirtualAlloc(nullptr, 8192, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    DWORD old;
    VirtualProtect(static_cast<char *>(page) + 4096, 4096, PAGE_NOACCESS, &old);
    EXPECT_EQ(1, fault_probe_read(page, 4096));
    EXPECT_EQ(0, fault_probe_read(page, 4097));
    VirtualProtect(page, 4096, PAGE_READONLY, &old);
    EXPECT_EQ(1, fault_probe_read(page, 16));
    EXPECT_EQ(0, fault_probe_write(page, 16));
    VirtualFree(page, 0, MEM_RELEASE);
}

namespace {

// A fault on a damaged heap lands inside the allocator, with the heap's lock held. Here another thread
// holds every heap of the process locked, so anything the guard allocates waits until released.
struct heap_holder {
    HANDLE locked, release;
};

DWORD WINAPI hold_every_heap(void *arg)
{
    heap_holder *h = static_cast<heap_holder *>(arg);
    HANDLE heaps[256];
    DWORD n = GetProcessHeaps(256, heaps);
    if (n > 256)
        n = 256;
    for (DWORD i = 0; i < n; ++i)
        HeapLock(heaps[i]);
    SetEvent(h->locked);
    WaitForSingleObject(h->release, INFINITE);
    for (DWORD i = n; i-- > 0;)
        HeapUnlock(heaps[i]);
    return 0;
}

// A thread that has never been inside the guard: it is told when to fault, and says when it was caught.
struct fresh_fault {
    HANDLE ready, go, caught;
    int result;
    fault_info info;
};

DWORD WINAPI fault_in_fresh_thread(void *arg)
{
    fresh_fault *f = static_cast<fresh_fault *>(arg);
    SetEvent(f->ready);
    WaitForSingleObject(f->go, INFINITE);
    f->result = fault_call_guarded(null_write, nullptr, &f->info);
    SetEvent(f->caught);
    return 0;
}

} // namespace

TEST(FaultGuard, CatchesWhileAnotherThreadHoldsTheHeaps)
{
    fresh_fault f = {};
    f.result = -1;
    for (HANDLE *e : {&f.ready, &f.go, &f.caught})
        *e = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    heap_holder h = {CreateEventW(nullptr, TRUE, FALSE, nullptr), CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    // The faulting thread is made, and has finished starting, before the heaps are locked.
    HANDLE faulter = CreateThread(nullptr, 0, fault_in_fresh_thread, &f, 0, nullptr);
    ASSERT_NE(nullptr, faulter);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(f.ready, 20000));
    HANDLE holder = CreateThread(nullptr, 0, hold_every_heap, &h, 0, nullptr);
    ASSERT_NE(nullptr, holder);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(h.locked, 20000));

    // Nothing here may touch the heap until the holder lets go: the test's own reports allocate.
    SetEvent(f.go);
    const bool caught = WaitForSingleObject(f.caught, 20000) == WAIT_OBJECT_0;
    SetEvent(h.release);
    WaitForSingleObject(holder, INFINITE);
    // A guard that waited on the heap goes on once it is free; one that spins for good is ended.
    if (WaitForSingleObject(faulter, 5000) != WAIT_OBJECT_0)
        TerminateThread(faulter, 1);

    EXPECT_TRUE(caught) << "the fault was not caught within 20 s while the heaps were held";
    EXPECT_EQ(0, f.result);
    EXPECT_EQ((uint32_t)EXCEPTION_ACCESS_VIOLATION, f.info.code);
    EXPECT_EQ(1u, f.info.access_kind);
    for (HANDLE e : {f.ready, f.go, f.caught, h.locked, h.release, faulter, holder})
        CloseHandle(e);
}
