// Plug-in jobs on threads of their own: the job's memory, the wait with a deadline, and the jobs left
// running past it.
#include "plug_thread.h"

#include <string.h>
#include <wchar.h>

#include "fault_guard.h"
#include "file_util.h"
#include "util_time.h"

namespace {

// Shared by the dialog's thread and the job's. Only the dialog's thread frees it, and only once the job's
// thread has ended: the job's thread never frees anything, so a job that is abandoned, or whose thread the
// system ends, never leaves the other side with freed memory.
struct plug_job {
    void (*run)(void *arg);
    void *arg; // size bytes right after this record
    size_t size;
    wchar_t key[FILE_PATH_CHARS];
    volatile LONG done; // run returned without a fault
};

// Jobs left running, PLUG_JOB_SLOTS at most.
struct plug_running {
    HANDLE thread;
    plug_job *job;
};
plug_running plug_left[PLUG_JOB_SLOTS];

// Set while plug_job_run waits: a job asked for by a message answered during that wait is not started,
// so that one plug-in that never returns holds one thread, not one per message.
bool plug_in_wait;

void plug_job_free(plug_job *job)
{
    HeapFree(GetProcessHeap(), 0, job);
}

// Frees what the jobs that have ended since left behind.
void plug_sweep(void)
{
    for (plug_running &r : plug_left)
        if (r.thread && WaitForSingleObject(r.thread, 0) == WAIT_OBJECT_0) {
            CloseHandle(r.thread);
            plug_job_free(r.job);
            r = {nullptr, nullptr};
        }
}

plug_running *plug_free_slot(void)
{
    for (plug_running &r : plug_left)
        if (!r.thread)
            return &r;
    return nullptr;
}

bool plug_key_running(const wchar_t *key)
{
    if (!key || !key[0])
        return false;
    for (const plug_running &r : plug_left)
        if (r.thread && _wcsicmp(r.job->key, key) == 0)
            return true;
    return false;
}

void plug_job_body(void *arg)
{
    plug_job *job = static_cast<plug_job *>(arg);
    job->run(job->arg);
}

DWORD WINAPI plug_job_thread(void *arg)
{
    plug_job *job = static_cast<plug_job *>(arg);
    // The guard runs on this thread, so that a fault, a stack overflow included, is caught where it
    // happens; one the system cannot deliver ends this thread alone.
    if (fault_call_guarded(plug_job_body, job, nullptr))
        InterlockedExchange(&job->done, 1);
    return 0;
}

// Waits for thread, answering messages sent to this thread's windows meanwhile; true when it ended.
bool plug_wait(HANDLE thread)
{
    const uint64_t start = time_now();
    for (;;) {
        const int elapsed = time_elapsed_ms(start, time_now());
        const DWORD left = elapsed < 0 || elapsed >= PLUG_JOB_DEADLINE_MS ? 0 : (DWORD)(PLUG_JOB_DEADLINE_MS - elapsed);
        const DWORD r = MsgWaitForMultipleObjects(1, &thread, FALSE, left, QS_SENDMESSAGE);
        if (r == WAIT_OBJECT_0)
            return true;
        if (r != WAIT_OBJECT_0 + 1 || left == 0)
            return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0;
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

} // namespace

plug_job_end plug_job_run(const plug_job_spec *spec)
{
    if (plug_in_wait)
        return PLUG_JOB_WAITING;
    plug_sweep();
    if (plug_key_running(spec->key))
        return PLUG_JOB_ABANDONED;
    plug_running *slot = plug_free_slot();
    if (!slot)
        return PLUG_JOB_NOT_RUN;
    plug_job *job =
        static_cast<plug_job *>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(plug_job) + spec->size));
    if (!job)
        return PLUG_JOB_NOT_RUN;
    job->run = spec->run;
    job->arg = job + 1;
    job->size = spec->size;
    memcpy(job->arg, spec->arg, spec->size);
    if (spec->key && wcslen(spec->key) < FILE_PATH_CHARS)
        wcscpy(job->key, spec->key);
    HANDLE thread =
        CreateThread(nullptr, PLUG_JOB_STACK_BYTES, plug_job_thread, job, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (!thread) {
        plug_job_free(job);
        return PLUG_JOB_NOT_RUN;
    }
    plug_in_wait = true;
    const bool ended = plug_wait(thread);
    plug_in_wait = false;
    if (!ended) {
        *slot = {thread, job};
        return PLUG_JOB_ABANDONED;
    }
    CloseHandle(thread);
    const bool done = job->done != 0;
    if (done)
        memcpy(spec->arg, job->arg, spec->size);
    else if (spec->lost)
        spec->lost(job->arg);
    plug_job_free(job);
    return done ? PLUG_JOB_DONE : PLUG_JOB_LOST;
}

int plug_jobs_running(void)
{
    plug_sweep();
    int n = 0;
    for (const plug_running &r : plug_left)
        n += r.thread != nullptr;
    return n;
}

bool plug_job_waiting(void)
{
    return plug_in_wait;
}
