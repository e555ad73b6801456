// Fetches through kdsinet.dll under an overall deadline: the library's calls run on a thread of their own.
#include "upd_net.h"

#include "fault_guard.h"

static int upd_system_fetch_ms()
{
    return UPD_FETCH_DEADLINE_MS;
}
const upd_deadline_calls upd_deadline_system = {upd_system_fetch_ms};
upd_deadline_calls upd_deadline = upd_deadline_system;

static void upd_fetch_call_body(void *arg)
{
    upd_fetch *fetch = static_cast<upd_fetch *>(arg);
    fetch->body(fetch);
}

static DWORD WINAPI upd_fetch_thread(void *arg)
{
    upd_fetch *fetch = static_cast<upd_fetch *>(arg);
    // A fault inside the library ends this fetch, as it ended the whole check when the calls ran on the
    // check's own thread under its guard.
    if (!fault_call_guarded(upd_fetch_call_body, fetch, nullptr))
        fetch->faulted = 1;
    if (InterlockedDecrement(&fetch->refs) == 0) {
        if (fetch->abandoned)
            fetch->abandoned(fetch);
        HeapFree(GetProcessHeap(), 0, fetch);
    }
    return 0;
}

int upd_fetch_run(upd_fetch *fetch, int *answered)
{
    fetch->refs = 2;
    fetch->late = 0;
    fetch->answered = 0;
    fetch->faulted = 0;
    if (answered)
        *answered = 0;
    HANDLE thread = CreateThread(nullptr, 0, upd_fetch_thread, fetch, 0, nullptr);
    if (!thread) {
        if (fetch->abandoned)
            fetch->abandoned(fetch);
        HeapFree(GetProcessHeap(), 0, fetch);
        return 0;
    }
    const int deadline_ms = upd_deadline.fetch_ms();
    DWORD waited = WaitForSingleObject(thread, (DWORD)(deadline_ms > 0 ? deadline_ms : 0));
    CloseHandle(thread);
    if (waited == WAIT_OBJECT_0)
        return 1;
    // Too late. Whichever side lets go of the record last frees it: a thread that ended in the meantime
    // has left its results whole.
    InterlockedExchange(&fetch->late, 1);
    // Read while this side still holds the record.
    if (answered)
        *answered = InterlockedCompareExchange(&fetch->answered, 0, 0) != 0;
    return InterlockedDecrement(&fetch->refs) == 0;
}

upd_body_end upd_body_check(int count, int announced, int capacity)
{
    if (count < 0)
        return UPD_BODY_BROKEN;
    if (count == 0)
        return UPD_BODY_EMPTY;
    // A reply cut short (the connection closed or was reset early) ends where whoever cut it chose: only
    // the length the reply stated before its body shows where the body really ends, also for a reply
    // that happens to fill the buffer.
    if (announced < 0)
        return UPD_BODY_UNSIZED;
    // Of a reply stated longer than the buffer, what the buffer holds is what is read of it.
    if (announced > capacity && count >= capacity)
        return UPD_BODY_WHOLE;
    return count == announced ? UPD_BODY_WHOLE : UPD_BODY_SHORT;
}
