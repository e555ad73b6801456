// The project's one fault guard: runs a function and turns a hardware or software exception
// raised inside it into a report instead of a crash.
#pragma once
#include <stdint.h>

// What a caught exception was. access_kind and access_address are filled for access
// violations and in-page errors (0 read, 1 write, 8 execute), otherwise 0.
struct fault_info {
    uint32_t code;  // exception code, e.g. 0xC0000005
    uint32_t flags; // exception flags (1 = not continuable)
    void *address;  // where it was raised
    uintptr_t access_kind;
    uintptr_t access_address;
};

typedef void (*fault_body)(void *arg);

// Runs body(arg). Returns 1 when it returned normally, 0 when an exception was caught; then
// *info (when given) describes it and the floating-point state has been reset. The body must
// not hold C++ objects with destructors across a fault: they are not unwound.
int fault_call_guarded(fault_body body, void *arg, fault_info *info);

// Raises the fault that info describes once more, for a guard further out: its code, whether it can be
// continued, and for an access violation or in-page error its access kind and address (the address it
// is raised at is this call's). A caller that caught a fault only to release what it held passes it on
// so. Returns only when something continued the exception.
void fault_raise_again(const fault_info *info);

// True when `size` bytes at `p` can be read (probed under the guard, one byte per page).
int fault_probe_read(const void *p, size_t size);
// True when `size` bytes at `p` can be read and written back unchanged.
int fault_probe_write(void *p, size_t size);
