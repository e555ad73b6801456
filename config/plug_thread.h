// Calls into plug-in code on a thread of its own, with its own stack and a deadline: a plug-in that
// overflows the stack, faults or never returns costs that thread, never the dialog's.
#pragma once
#include <windows.h>

// How long the dialog waits for one plug-in job (loading the DLL, the call, freeing it). A job still
// running then is left to end on its own: it is never terminated, since it may hold a lock of the
// process (the heap's, the loader's) that would then never be released.
enum { PLUG_JOB_DEADLINE_MS = 5000, PLUG_JOB_STACK_BYTES = 1 << 20 };

// Jobs that may be left running past their deadline at once: a plug-in that never returns costs one
// thread per call until they are all held, and none after that.
enum { PLUG_JOB_SLOTS = 16 };

// How a job ended, as its caller sees it.
enum plug_job_end {
    PLUG_JOB_DONE,      // it returned
    PLUG_JOB_LOST,      // it did not return: a fault caught by the guard on its thread, or its thread ended
                        // (the system ended it after a stack overflow)
    PLUG_JOB_ABANDONED, // still running at the deadline, or a job of the same plug-in still running
    PLUG_JOB_NOT_RUN,   // no thread could be started (every slot held by a job left running, or the
                        // system gave none): the plug-in was not asked
    PLUG_JOB_WAITING,   // not started: another job is still being waited for (a message sent to the
                        // dialog during that wait asked for it); ask again once plug_job_waiting is false
};

// One piece of work that runs plug-in code. `run` is called on the job's thread with a copy of the `size`
// bytes at `arg` (a plain record, holding no pointer to the caller's memory), which is copied back into
// `arg` only when the job is done in time.
struct plug_job_spec {
    void (*run)(void *arg);
    void *arg;
    size_t size;
    const wchar_t *key; // the plug-in's path: no second job of a plug-in while one of it still runs
    // Called on the caller's thread with the job's own copy when its thread ended without returning (the
    // system ends a thread whose stack overflowed past recovery, without unwinding it): releases what the
    // job held, such as the plug-in's module, which would otherwise stay loaded and its file in use.
    void (*lost)(void *arg);
};

// Runs the job on its own thread and waits, serving messages sent from that thread (a plug-in that
// disables its owner window, or sends to it, needs the dialog's thread to answer), until it is done or
// PLUG_JOB_DEADLINE_MS has passed. Called from one thread only (the dialog's). A message sent during the
// wait (from the plug-in, or from another program, as automation does) is answered, but no job it asks
// for is started: PLUG_JOB_WAITING.
plug_job_end plug_job_run(const plug_job_spec *spec);

// True while plug_job_run waits for a job: what the dialog is asked to do meanwhile waits for its end.
bool plug_job_waiting(void);

// Jobs left running past their deadline and not yet ended.
int plug_jobs_running(void);
