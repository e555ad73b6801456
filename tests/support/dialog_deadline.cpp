// The deadline of a test that waits on a dialog or menu: past it, the waiting thread's dialogs and menus
// are ended.
#include "dialog_deadline.h"

static BOOL CALLBACK dialog_deadline_end(HWND window, LPARAM)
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

dialog_deadline::dialog_deadline(int timeout_ms)
    : thread_(GetCurrentThreadId()), done_(CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
    watch_ = std::thread([this, timeout_ms] {
        if (WaitForSingleObject(done_, (DWORD)timeout_ms) != WAIT_TIMEOUT)
            return;
        expired_ = true;
        // A dialog that ends may be followed by the next one of the same run: each is ended in turn.
        do
            EnumThreadWindows(thread_, dialog_deadline_end, 0);
        while (WaitForSingleObject(done_, 100) == WAIT_TIMEOUT);
    });
}

dialog_deadline::~dialog_deadline()
{
    SetEvent(done_);
    watch_.join();
    CloseHandle(done_);
}
