// A program under test run in a process of its own and watched from outside: its exit code, its
// top-level windows, and the processes it started.
#pragma once
#include <windows.h>

#include <string>

struct process_run {
    PROCESS_INFORMATION pi = {};

    process_run() = default;
    ~process_run() { stop(); }
    process_run(const process_run &) = delete;
    process_run &operator=(const process_run &) = delete;

    // Starts program (a full path) with args after its quoted name, in work_dir (empty: this process's
    // working folder), after stop() for the
    // process started before (if any). env is a block for
    // CREATE_UNICODE_ENVIRONMENT, or null for this process's environment. False when it did not start.
    bool start(const std::wstring &program, const std::wstring &args, const std::wstring &work_dir,
               const wchar_t *env = nullptr);
    // The exit code, or STILL_ACTIVE when it did not end within timeout_ms.
    DWORD wait_exit(int timeout_ms);
    // A top-level window of the process whose class is cls (any when null) and whose caption contains
    // title_part (any when null), only visible ones when visible_only; null after timeout_ms, or as soon
    // as the process has ended.
    HWND wait_window(const wchar_t *cls, const wchar_t *title_part, int timeout_ms, bool visible_only = false);
    // Ends the process when it still runs and closes its handles; true when it had to be ended.
    bool stop();
};

// Waits until every process started by the process parent_pid (and by those, in turn) has ended, the
// system's own programs aside (Wine starts its services from the first process that needs them). The
// starting process may have ended already. True when none is left running after timeout_ms.
bool test_wait_started_processes(DWORD parent_pid, int timeout_ms);

// The text of a window of any process, and the text of a message box (its static control 0xFFFF).
std::wstring test_window_text(HWND window);
std::wstring test_message_box_text(HWND box);
