// Runs the real Config.exe as its callers do: a separate process with one switch, its own temporary
// folder, answered through the result file.
#pragma once
#include <windows.h>

#include <string>

#include "process_run.h"

struct config_run {
    std::wstring root;    // removed with everything in it
    std::wstring folder;  // holds Config.exe; a dotted name, as installed folders often have
    std::wstring plugins; // folder\Plugins
    std::wstring temp;    // Config's temporary folder (TMP and TEMP)
    process_run proc;

    explicit config_run(const wchar_t *tag);
    ~config_run();
    config_run(const config_run &) = delete;
    config_run &operator=(const config_run &) = delete;

    // Starts Config with args after its name.
    bool start(const std::wstring &args);
    // Waits for the run to end; its exit code, or -1000 when it did not end in time.
    long wait(DWORD ms);
    // The result file's path for tag.
    std::wstring result_path(const wchar_t *tag) const;
    // Waits until the result file can be read and returns its bytes; empty when none came in time.
    std::string wait_result(const wchar_t *tag, DWORD ms) const;
    // Start, take the answer, delete the file as a caller does, and wait for the end. The exit code.
    long run_answered(const std::wstring &args, const wchar_t *tag, std::string *answer);
};

// The answer's bytes as Config writes them: UTF-16LE with the terminator.
std::string config_answer_bytes(const wchar_t *text);
// Number of entries in a folder (not counting "." and "..").
int config_count_files(const std::wstring &dir);
