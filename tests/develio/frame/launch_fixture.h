// A program folder of recorder stand-ins for launch tests, and the log in which they record each start.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

struct recorder_start {
    std::wstring program;      // the recorder's own path
    std::wstring command_line; // as it received it
};

// A temporary folder; copy() puts a recorder there under a name; while it lives, KDS_RECORDER_LOG names
// its log and app_program_folder is the folder (both restored by the destructor).
struct launch_folder {
    std::wstring dir, log;
    std::wstring saved_program_folder;

    launch_folder();
    ~launch_folder();
    launch_folder(const launch_folder &) = delete;
    launch_folder &operator=(const launch_folder &) = delete;

    // Copies the recorder stand-in into the folder as name; returns its path.
    std::wstring copy(const wchar_t *name) const;
    // Waits up to timeout_ms for at least count starts in the log and returns what is there.
    std::vector<recorder_start> wait_for_starts(size_t count, int timeout_ms = 15000) const;
};

// The recorder stand-ins built with the tests.
std::wstring launch_standin(const wchar_t *name);
