// A deadline for a test that waits in a program's modal loop: the loop ends and the test fails, rather
// than hangs, when the dialog or menu it waits on never closes.
#pragma once
#include <windows.h>

#include <atomic>
#include <thread>

// From the moment it is made, the thread that made it has timeout_ms to close its dialogs and menus.
// After that, and until it is destroyed, every dialog (window class #32770) of that thread is ended
// (EndDialog with -1) and every menu (#32768) is sent Escape as soon as it is seen; expired() tells that
// this happened.
struct dialog_deadline {
    explicit dialog_deadline(int timeout_ms);
    ~dialog_deadline();
    dialog_deadline(const dialog_deadline &) = delete;
    dialog_deadline &operator=(const dialog_deadline &) = delete;

    bool expired() const { return expired_; }

private:
    DWORD thread_;
    HANDLE done_;
    std::atomic<bool> expired_{false};
    std::thread watch_;
};
