// Running programs under test in processes of their own, and finding their windows.
#include "process_run.h"

#include <tlhelp32.h>

#include <set>
#include <vector>

bool process_run::start(const std::wstring &program, const std::wstring &args, const std::wstring &work_dir,
                        const wchar_t *env)
{
    stop();
    std::wstring cmd = L"\"" + program + L"\"" + (args.empty() ? L"" : L" " + args);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    // A console program keeps its output off the test's console (a window program ignores the flag).
    const DWORD flags = CREATE_NO_WINDOW | (env ? CREATE_UNICODE_ENVIRONMENT : 0);
    return CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, FALSE, flags, const_cast<wchar_t *>(env),
                          work_dir.empty() ? nullptr : work_dir.c_str(), &si, &pi) != 0;
}

DWORD process_run::wait_exit(int timeout_ms)
{
    if (!pi.hProcess || WaitForSingleObject(pi.hProcess, (DWORD)timeout_ms) != WAIT_OBJECT_0)
        return STILL_ACTIVE;
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    return code;
}

namespace {
struct window_search {
    DWORD pid;
    const wchar_t *cls, *title_part;
    bool visible_only;
    HWND found;
};

BOOL CALLBACK find_window_cb(HWND hwnd, LPARAM lp)
{
    window_search *s = reinterpret_cast<window_search *>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid != s->pid || (s->visible_only && !IsWindowVisible(hwnd)))
        return TRUE;
    wchar_t cls[64];
    if (s->cls && (!GetClassNameW(hwnd, cls, 64) || wcscmp(cls, s->cls) != 0))
        return TRUE;
    if (s->title_part && test_window_text(hwnd).find(s->title_part) == std::wstring::npos)
        return TRUE;
    s->found = hwnd;
    return FALSE;
}
} // namespace

HWND process_run::wait_window(const wchar_t *cls, const wchar_t *title_part, int timeout_ms, bool visible_only)
{
    for (int waited = 0;; waited += 50) {
        window_search s = {pi.dwProcessId, cls, title_part, visible_only, nullptr};
        EnumWindows(find_window_cb, reinterpret_cast<LPARAM>(&s));
        if (s.found || waited >= timeout_ms)
            return s.found;
        if (WaitForSingleObject(pi.hProcess, 50) == WAIT_OBJECT_0)
            return nullptr;
    }
}

bool process_run::stop()
{
    if (!pi.hProcess)
        return false;
    const bool running = WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0;
    if (running)
        TerminateProcess(pi.hProcess, 1);
    WaitForSingleObject(pi.hProcess, 5000);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    pi = {};
    return running;
}

// True for a program of the Windows folder (Wine's services, its desktop and the like).
static bool is_system_program(HANDLE process)
{
    wchar_t image[MAX_PATH], windows[MAX_PATH];
    DWORD n = MAX_PATH;
    UINT w = GetSystemWindowsDirectoryW(windows, MAX_PATH);
    if (!QueryFullProcessImageNameW(process, 0, image, &n) || w == 0 || w >= MAX_PATH)
        return false;
    return _wcsnicmp(image, windows, w) == 0 && image[w] == L'\\';
}

// The processes that descend from root, by the parents the system recorded for them.
static std::vector<DWORD> started_processes(DWORD root)
{
    std::vector<PROCESSENTRY32W> all;
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE)
        return {};
    PROCESSENTRY32W e = {};
    e.dwSize = sizeof e;
    for (BOOL more = Process32FirstW(snap, &e); more; more = Process32NextW(snap, &e))
        all.push_back(e);
    CloseHandle(snap);
    std::set<DWORD> family = {root};
    std::vector<DWORD> found;
    for (bool grew = true; grew;) {
        grew = false;
        for (const PROCESSENTRY32W &p : all)
            if (family.count(p.th32ParentProcessID) && p.th32ProcessID != root &&
                family.insert(p.th32ProcessID).second) {
                found.push_back(p.th32ProcessID);
                grew = true;
            }
    }
    return found;
}

bool test_wait_started_processes(DWORD parent_pid, int timeout_ms)
{
    const ULONGLONG deadline = GetTickCount64() + (ULONGLONG)timeout_ms;
    // One that ended may have started another meanwhile: look again until a look finds none running.
    for (bool waited = true; waited;) {
        waited = false;
        for (DWORD pid : started_processes(parent_pid)) {
            HANDLE p = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
            if (!p)
                continue;
            bool ended = true;
            if (!is_system_program(p) && WaitForSingleObject(p, 0) != WAIT_OBJECT_0) {
                waited = true;
                const ULONGLONG now = GetTickCount64();
                ended = WaitForSingleObject(p, now < deadline ? (DWORD)(deadline - now) : 0) == WAIT_OBJECT_0;
            }
            CloseHandle(p);
            if (!ended)
                return false;
        }
    }
    return true;
}

std::wstring test_window_text(HWND window)
{
    wchar_t text[1024] = L"";
    SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, nullptr);
    return text;
}

std::wstring test_message_box_text(HWND box)
{
    HWND label = GetDlgItem(box, 0xFFFF);
    return label ? test_window_text(label) : L"";
}
