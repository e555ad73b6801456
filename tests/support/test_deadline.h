// Deadlines that stop a hung test, so that the run fails rather than waits for good. Both count seconds.
#pragma once
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

// A deadline for a test that waits in its thread's modal loop: a dialog, a menu, or a run that shows
// them. Past `seconds` from its making, and until it is destroyed, every dialog (window class #32770) of
// the thread that made it is ended (EndDialog with -1) and every menu (#32768) is sent Escape as soon as
// it is seen; the test then fails at the place that made the deadline, naming `label` (what was waited
// on). expired() tells that this happened, for a test that must not go on after it.
struct test_modal_deadline {
    test_modal_deadline(std::string label, unsigned seconds, const char *file = __builtin_FILE(),
                        int line = __builtin_LINE());
    ~test_modal_deadline();
    test_modal_deadline(const test_modal_deadline &) = delete;
    test_modal_deadline &operator=(const test_modal_deadline &) = delete;

    bool expired() const { return expired_; }

private:
    std::string label_;
    unsigned seconds_;
    const char *file_;
    int line_;
    DWORD thread_;
    HANDLE done_;
    std::atomic<bool> expired_{false};
    std::thread watch_;
};

// A deadline for a call that must return but might not (a loop that does not end, with no window to
// end): when `seconds` pass before it is destroyed, the test program writes `label` to stderr and ends
// with exit code 3.
struct test_process_deadline {
    test_process_deadline(const char *label, unsigned seconds);
    ~test_process_deadline();
    test_process_deadline(const test_process_deadline &) = delete;
    test_process_deadline &operator=(const test_process_deadline &) = delete;

private:
    const char *label_;
    unsigned seconds_;
    HANDLE done_, thread_;
    static DWORD WINAPI watch(void *self);
};
