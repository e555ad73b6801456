// A call run while another thread holds every heap of the process locked, as a fault inside the
// allocator leaves them. Header only: the guard's -O3 test program links nothing else of the tests.
#pragma once
#include <windows.h>

struct heap_hold_run {
    void (*call)(void *);
    void *arg;
    HANDLE ready, go, returned, locked, release;
};

inline DWORD WINAPI heap_hold_caller(void *p)
{
    heap_hold_run *r = static_cast<heap_hold_run *>(p);
    SetEvent(r->ready);
    WaitForSingleObject(r->go, INFINITE);
    r->call(r->arg);
    SetEvent(r->returned);
    return 0;
}

inline DWORD WINAPI heap_hold_holder(void *p)
{
    heap_hold_run *r = static_cast<heap_hold_run *>(p);
    HANDLE heaps[256];
    DWORD n = GetProcessHeaps(256, heaps);
    if (n > 256)
        n = 256;
    for (DWORD i = 0; i < n; ++i)
        HeapLock(heaps[i]);
    SetEvent(r->locked);
    WaitForSingleObject(r->release, INFINITE);
    for (DWORD i = n; i-- > 0;)
        HeapUnlock(heaps[i]);
    return 0;
}

// Runs call(arg) on a new thread, which has finished starting before the heaps are locked, and tells
// whether it returned within `seconds`. The heaps are let go after that either way; a call that then
// still does not return within five seconds has its thread ended. call must not touch the test
// framework, which allocates: it leaves its findings in arg.
inline bool heap_hold_call(void (*call)(void *), void *arg, unsigned seconds)
{
    heap_hold_run r = {call, arg, nullptr, nullptr, nullptr, nullptr, nullptr};
    for (HANDLE *e : {&r.ready, &r.go, &r.returned, &r.locked, &r.release})
        *e = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE caller = CreateThread(nullptr, 0, heap_hold_caller, &r, 0, nullptr);
    WaitForSingleObject(r.ready, INFINITE);
    HANDLE holder = CreateThread(nullptr, 0, heap_hold_holder, &r, 0, nullptr);
    WaitForSingleObject(r.locked, INFINITE);
    SetEvent(r.go);
    const bool returned = WaitForSingleObject(r.returned, seconds * 1000) == WAIT_OBJECT_0;
    SetEvent(r.release);
    WaitForSingleObject(holder, INFINITE);
    // A call that waited on a heap goes on once it is free; one that spins for good is ended.
    if (WaitForSingleObject(caller, 5000) != WAIT_OBJECT_0)
        TerminateThread(caller, 1);
    for (HANDLE h : {r.ready, r.go, r.returned, r.locked, r.release, caller, holder})
        CloseHandle(h);
    return returned;
}
