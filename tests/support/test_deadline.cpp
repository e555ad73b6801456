// Deadlines of hung tests: past one, the waiting thread's dialogs and menus are ended, or the program.
#include "test_deadline.h"

#include <gtest/gtest.h>
#include <stdio.h>

static BOOL CALLBACK test_deadline_end_modal(HWND window, LPARAM)
{
    wchar_t cls[16] = {};
    GetClassNameW(window, cls, 16);
    if (lstrcmpW(cls, L"#32770") == 0)
        EndDialog(window, -1);
    // A menu's loop belongs to the waiting thread, so EndMenu cannot reach it from here; the loop reads
    // the keys posted to its window (one level closes per Escape).
    else if (lstrcmpW(cls, L"#32768") == 0 && IsWindowVisible(window))
        PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
    return TRUE;
}

test_modal_deadline::test_modal_deadline(std::string label, unsigned seconds, const char *file, int line)
    : label_(std::move(label)), seconds_(seconds), file_(file), line_(line), thread_(GetCurrentThreadId()),
      done_(CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
    watch_ = std::thread([this] {
        if (WaitForSingleObject(done_, seconds_ * 1000) != WAIT_TIMEOUT)
            return;
        expired_ = true;
        // A dialog that ends may be followed by the next one of the same run: each is ended in turn.
        do
            EnumThreadWindows(thread_, test_deadline_end_modal, 0);
        while (WaitForSingleObject(done_, 100) == WAIT_TIMEOUT);
    });
}

test_modal_deadline::~test_modal_deadline()
{
    SetEvent(done_);
    watch_.join();
    CloseHandle(done_);
    if (expired_)
        ADD_FAILURE_AT(file_, line_) << label_ << " was still open after " << seconds_ << " s; it was ended";
}

DWORD WINAPI test_process_deadline::watch(void *self)
{
    test_process_deadline *d = static_cast<test_process_deadline *>(self);
    if (WaitForSingleObject(d->done_, d->seconds_ * 1000) == WAIT_TIMEOUT) {
        fprintf(stderr, "FAILED: %s still running after %u s\n", d->label_, d->seconds_);
        fflush(stderr);
        TerminateProcess(GetCurrentProcess(), 3);
    }
    return 0;
}

test_process_deadline::test_process_deadline(const char *label, unsigned seconds)
    : label_(label), seconds_(seconds), done_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      thread_(CreateThread(nullptr, 0, watch, this, 0, nullptr))
{
}

test_process_deadline::~test_process_deadline()
{
    SetEvent(done_);
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    CloseHandle(done_);
}
