// The fault guard catches hardware and software exceptions and reports their records.
#include <gtest/gtest.h>
#include <windows.h>

#include "fault_guard.h"
#include "heap_hold.h"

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
void does_nothing(void *) {}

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

namespace {

// An inner guard that has returned, then a fault of the outer body's own.
struct inner_then_fault {
    fault_body inner_body;
    int inner_result;
    fault_info inner_info;
};

void raise_after_inner(void *arg)
{
    inner_then_fault *t = static_cast<inner_then_fault *>(arg);
    t->inner_result = fault_call_guarded(t->inner_body, nullptr, &t->inner_info);
    RaiseException(0xE0515151u, 0, 0, nullptr);
}

} // namespace

// Once an inner guard has returned, the outer guard is the innermost again: a fault in its body after
// that is described in the outer guard's record, not in the record of the inner one, which is gone
// with its frame. Whether the inner body faulted or returned makes no difference.
TEST(FaultGuard, OuterGuardDescribesItsFaultAfterAnInnerGuardReturned)
{
    const struct {
        const char *name;
        fault_body inner;
        int inner_result;
        uint32_t inner_code;
    } cases[] = {
        {"inner body faulted", null_write, 0, (uint32_t)EXCEPTION_ACCESS_VIOLATION},
        {"inner body returned", does_nothing, 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        inner_then_fault t = {c.inner, -1, {}};
        fault_info outer;
        memset(&outer, 0xCC, sizeof outer);
        EXPECT_EQ(0, fault_call_guarded(raise_after_inner, &t, &outer));
        EXPECT_EQ(c.inner_result, t.inner_result);
        if (c.inner_result == 0) {
            EXPECT_EQ(c.inner_code, t.inner_info.code);
        }
        EXPECT_EQ(0xE0515151u, outer.code);
        EXPECT_NE(nullptr, outer.address);
        // A plain guard afterwards still describes its own fault.
        fault_info after = {};
        int sink = 0;
        EXPECT_EQ(0, fault_call_guarded(divide_by_zero, &sink, &after));
        EXPECT_EQ((uint32_t)EXCEPTION_INT_DIVIDE_BY_ZERO, after.code);
    }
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

struct fresh_fault {
    int result;
    fault_info info;
};

void fault_under_guard(void *arg)
{
    fresh_fault *f = static_cast<fresh_fault *>(arg);
    f->result = fault_call_guarded(null_write, nullptr, &f->info);
}

} // namespace

// A fault on a damaged heap lands inside the allocator, with the heap's lock held: the guard, met for
// the first time on a fresh thread, must catch it without allocating or waiting on anything.
TEST(FaultGuard, CatchesWhileAnotherThreadHoldsTheHeaps)
{
    fresh_fault f = {-1, {}};
    EXPECT_TRUE(heap_hold_call(fault_under_guard, &f, 20))
        << "the fault was not caught within 20 s while the heaps were held";
    EXPECT_EQ(0, f.result);
    EXPECT_EQ((uint32_t)EXCEPTION_ACCESS_VIOLATION, f.info.code);
    EXPECT_EQ(1u, f.info.access_kind);
}
