// Every plug-in job slot held by a job of the test's own, for as long as the record lives: the jobs block
// until it goes, and it waits until their threads have ended and the slots are free again.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include "fake_clock.h"
#include "plug_thread.h"

struct held_job_slots {
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    volatile LONG started = 0;
    int before = plug_jobs_running(); // slots held already (plug-ins of other tests that never returned)
    int filled = 0;

    held_job_slots()
    {
        // Every wait reaches its deadline at its first look at the clock, so that each job is left running
        // at once.
        fake_clock_scope clock(fake_clock_scope::counter_only);
        fake_clock.counter_step = PLUG_JOB_DEADLINE_MS; // the played counter counts 1000 a second
        for (int i = before; i < PLUG_JOB_SLOTS; ++i) {
            held_job_slots *self = this;
            const plug_job_spec spec = {block, &self, sizeof self, nullptr, nullptr};
            EXPECT_EQ(PLUG_JOB_ABANDONED, plug_job_run(&spec)) << "slot " << i;
            ++filled;
        }
        for (int waited = 0; started < filled && waited < 10000; waited += 10)
            Sleep(10);
    }
    ~held_job_slots()
    {
        SetEvent(release);
        for (int waited = 0; plug_jobs_running() > before && waited < 10000; waited += 10)
            Sleep(10);
        EXPECT_EQ(before, plug_jobs_running()) << "the test's jobs ended and left their slots";
        CloseHandle(release);
    }
    held_job_slots(const held_job_slots &) = delete;
    held_job_slots &operator=(const held_job_slots &) = delete;

    static void block(void *arg)
    {
        held_job_slots *self = *static_cast<held_job_slots **>(arg);
        InterlockedIncrement(&self->started);
        WaitForSingleObject(self->release, INFINITE);
    }
};
