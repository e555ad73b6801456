// Fault guard: x64 through the compiler's SEH scope table, i686 through an FS:[0] frame.
#include "fault_guard.h"

#include <windows.h>
#include <float.h>
#include <string.h>

namespace {

void fault_copy_record(const EXCEPTION_RECORD *rec, fault_info *out)
{
    memset(out, 0, sizeof *out);
    out->code = rec->ExceptionCode;
    out->flags = rec->ExceptionFlags;
    out->address = rec->ExceptionAddress;
    if ((rec->ExceptionCode == EXCEPTION_ACCESS_VIOLATION || rec->ExceptionCode == EXCEPTION_IN_PAGE_ERROR) &&
        rec->NumberParameters >= 2) {
        out->access_kind = rec->ExceptionInformation[0];
        out->access_address = rec->ExceptionInformation[1];
    }
}

} // namespace

#if defined(__x86_64__)

// Where the filter writes the record: the innermost guard's own, on its stack, found through a native
// TLS slot. The filter runs on the faulting thread, perhaps inside the allocator with its heap damaged
// or its lock held, so it may neither allocate nor wait: a compiler thread-local is made on first use by
// calloc behind a once-lock, and the fault that follows there never reaches a report. TlsGetValue only
// reads the thread's own block. The slot is taken on the first guarded call, before any filter can run.
// The first 64 slots live in the thread's own block; a later one makes TlsSetValue allocate once per
// thread, when a guard is first entered there (not in the filter). The process takes few slots, so
// this one is among the first. A body must return or fault: jumping out of it past the guard would
// leave the slot pointing at a record that is gone.
static DWORD fault_slot = TLS_OUT_OF_INDEXES;

static DWORD fault_slot_get()
{
    DWORD slot = fault_slot;
    if (slot != TLS_OUT_OF_INDEXES)
        return slot;
    DWORD mine = TlsAlloc();
    LONG was = InterlockedCompareExchange(reinterpret_cast<volatile LONG *>(&fault_slot), (LONG)mine,
                                          (LONG)TLS_OUT_OF_INDEXES);
    if ((DWORD)was == TLS_OUT_OF_INDEXES)
        return mine;
    TlsFree(mine); // another thread's slot came first
    return (DWORD)was;
}

extern "C" long fault_filter(EXCEPTION_POINTERS *ep)
{
    // The thread's last error is the faulting code's, and stays so.
    DWORD error = GetLastError();
    fault_info *out = static_cast<fault_info *>(TlsGetValue(fault_slot));
    if (out)
        fault_copy_record(ep->ExceptionRecord, out);
    SetLastError(error);
    return EXCEPTION_EXECUTE_HANDLER;
}

// Kept tiny and out of line: the scope table covers exactly the call, and control comes back
// to the label after it when the filter accepts the exception. The scope's labels are numeric local
// ones, not the runtime header's named ones (__try1/__except1): the optimiser may emit this function
// more than once (a clone specialised for one caller), and each copy then carries a scope of its own
// instead of defining the same symbol twice.
__attribute__((noinline)) static int fault_run_scoped(fault_body body, void *arg)
{
    volatile int completed = 0;
    __asm__ __volatile__("1:\n"
                         "\t.seh_handler __C_specific_handler, @except\n"
                         "\t.seh_handlerdata\n"
                         "\t.long 1\n"
                         "\t.rva 1b, 2f, fault_filter, 2f\n"
                         "\t.text\n" ::
                             : "memory");
    body(arg);
    completed = 1;
    __asm__ __volatile__("\tnop\n"
                         "2:\tnop\n" ::
                             : "memory");
    return completed;
}

int fault_call_guarded(fault_body body, void *arg, fault_info *info)
{
    const DWORD slot = fault_slot_get();
    // The record of this guard, made ready before the body runs; an outer guard's is put back after.
    fault_info caught;
    memset(&caught, 0, sizeof caught);
    DWORD error = GetLastError();
    void *outer = TlsGetValue(slot);
    TlsSetValue(slot, &caught);
    SetLastError(error);
    const int completed = fault_run_scoped(body, arg);
    TlsSetValue(slot, outer);
    if (completed)
        return 1;
    _fpreset();
    if (info)
        *info = caught;
    return 0;
}

#else // i686: an exception-registration frame on the stack, left by a builtin long jump.

namespace {

struct fault_frame {
    fault_frame *prev;
    void *handler;
    void *jump[5];
    fault_info info;
};

extern "C" EXCEPTION_DISPOSITION __cdecl fault_frame_handler(EXCEPTION_RECORD *rec, void *frame, CONTEXT *, void *)
{
    if (rec->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND))
        return ExceptionContinueSearch;
    fault_frame *f = static_cast<fault_frame *>(frame);
    fault_copy_record(rec, &f->info);
    // Unlink our frame and everything the dispatcher pushed above it, then resume in the guard.
    __asm__ __volatile__("movl %0, %%fs:0" : : "r"(f->prev) : "memory");
    __builtin_longjmp(f->jump, 1);
}

__attribute__((noinline, force_align_arg_pointer)) int fault_run_framed(fault_body body, void *arg, fault_info *out)
{
    fault_frame frame;
    memset(&frame, 0, sizeof frame);
    frame.handler = reinterpret_cast<void *>(&fault_frame_handler);
    __asm__ __volatile__("movl %%fs:0, %0" : "=r"(frame.prev));
    if (__builtin_setjmp(frame.jump)) {
        *out = frame.info;
        return 0;
    }
    __asm__ __volatile__("movl %0, %%fs:0" : : "r"(&frame) : "memory");
    body(arg);
    __asm__ __volatile__("movl %0, %%fs:0" : : "r"(frame.prev) : "memory");
    return 1;
}

} // namespace

int fault_call_guarded(fault_body body, void *arg, fault_info *info)
{
    fault_info local;
    if (fault_run_framed(body, arg, &local))
        return 1;
    _fpreset();
    if (info)
        *info = local;
    return 0;
}

#endif

void fault_raise_again(const fault_info *info)
{
    const bool access = info->code == EXCEPTION_ACCESS_VIOLATION || info->code == EXCEPTION_IN_PAGE_ERROR;
    const ULONG_PTR params[2] = {info->access_kind, info->access_address};
    RaiseException(info->code, info->flags & EXCEPTION_NONCONTINUABLE, access ? 2 : 0, access ? params : nullptr);
}

namespace {

struct probe_args {
    const volatile unsigned char *p;
    size_t size;
    int write;
};

void probe_body(void *a)
{
    probe_args *pa = static_cast<probe_args *>(a);
    size_t step = 4096;
    for (size_t off = 0; off < pa->size; off += step) {
        unsigned char v = pa->p[off];
        if (pa->write)
            const_cast<volatile unsigned char *>(pa->p)[off] = v;
        if (off + step >= pa->size || off + step < off)
            break;
    }
    if (pa->size) {
        unsigned char v = pa->p[pa->size - 1];
        if (pa->write)
            const_cast<volatile unsigned char *>(pa->p)[pa->size - 1] = v;
    }
}

} // namespace

int fault_probe_read(const void *p, size_t size)
{
    if (!p)
        return 0;
    probe_args a = {static_cast<const volatile unsigned char *>(p), size, 0};
    return fault_call_guarded(probe_body, &a, nullptr);
}

int fault_probe_write(void *p, size_t size)
{
    if (!p)
        return 0;
    probe_args a = {static_cast<const volatile unsigned char *>(p), size, 1};
    return fault_call_guarded(probe_body, &a, nullptr);
}
