// Test helper: a named-pipe server that tells whether any client ever connected to it.
#pragma once
#include <windows.h>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

// A listening server in no-wait mode under \\.\pipe\kds_<tag>_<process id><suffix>. A watcher
// notes any client that connects and cuts it off at once, so that code which wrongly opened the pipe
// and waits for its data fails its test instead of hanging it.
struct test_pipe {
    HANDLE server = INVALID_HANDLE_VALUE;
    std::wstring name; // the pipe's own name, without the \\.\pipe\ in front
    std::wstring path; // \\.\pipe\ and the name
    test_pipe(const wchar_t *tag, const wchar_t *suffix = L"");
    ~test_pipe();
    test_pipe(const test_pipe &) = delete;
    test_pipe &operator=(const test_pipe &) = delete;
    // True while no client has connected since the server was made.
    bool still_listening();

private:
    std::atomic<bool> reached{false}, stop{false};
    std::mutex asking; // one question to the server at a time
    std::thread watcher;
    bool check();
};
