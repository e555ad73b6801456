// What Version's tests share: the endpoint settings and the browser in the test prefix, a script and a
// BMP picture to serve, settings.bin, and a Version.exe run in a folder of its own, watched from outside.
#pragma once
#include <windows.h>

#include <stdint.h>
#include <string>

#include "http_server.h"
#include "process_run.h"

// Points the update endpoints (in the test prefix's registry) at the given servers and allows plain http;
// the values that were there before are put back by the destructor.
struct endpoint_settings {
    endpoint_settings(const std::wstring &primary, const std::wstring &fallback, bool allow_http = true);
    ~endpoint_settings();
    endpoint_settings(const endpoint_settings &) = delete;
    endpoint_settings &operator=(const endpoint_settings &) = delete;

private:
    struct saved;
    saved *saved_;
};

// Registers the recorder stand-in (bin\standins\browser.exe) as the test prefix's handler of http and
// https addresses, for as long as it lives; the handlers that were there before are put back.
struct browser_registration {
    browser_registration();
    ~browser_registration();
    browser_registration(const browser_registration &) = delete;
    browser_registration &operator=(const browser_registration &) = delete;

private:
    std::wstring old_[2];
    bool had_[2] = {false, false};
};

// The update definition script of five CR LF lines.
std::string script_text(const std::string &this_version, const std::string &file, const std::string &info);
// A 24-bit BMP file of w x h pixels filled with one colour.
std::string bmp_file(int w, int h, uint32_t rgb = 0x3060A0);

// Version's settings.bin in the prefix, and today's day number computed here from the system time.
std::wstring version_settings_path();
void write_version_settings(uint32_t magic, uint32_t day);
uint32_t test_today();
std::string le32(uint32_t v);

// Version.exe copied with or without kdsinet.dll into a temporary folder, started there with a command
// line; the recorder's log and the library's time-out go through the environment.
struct version_run {
    explicit version_run(bool with_library = true);
    ~version_run();
    version_run(const version_run &) = delete;
    version_run &operator=(const version_run &) = delete;

    bool start(const std::wstring &args, const std::wstring &work_dir = L"");
    // The exit code, or STILL_ACTIVE when it did not end in time.
    DWORD wait_exit(int timeout_ms) { return proc.wait_exit(timeout_ms); }
    // A visible top-level window of the process whose caption contains title, or null after timeout_ms.
    HWND wait_window(const wchar_t *title, int timeout_ms)
    {
        return proc.wait_window(nullptr, title, timeout_ms, true);
    }
    std::string browser_log();

    std::wstring dir, log;
    process_run proc;
};

// Presses a dialog button by posting its command, then waits up to timeout_ms for the window to go.
bool press_and_wait_gone(HWND dialog, int id, int timeout_ms);
std::string narrow(const std::wstring &w);
