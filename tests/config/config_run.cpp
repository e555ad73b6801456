// Runs the real Config.exe in a separate process, as the suite's callers do.
#include "config_run.h"

#include <vector>

#include "test_util.h"
#include "util_text.h"

config_run::config_run(const wchar_t *tag)
{
    root = test_make_temp_dir(tag);
    folder = root + L"\\kds.v2";
    plugins = folder + L"\\Plugins";
    temp = root + L"\\tmp";
    CreateDirectoryW(folder.c_str(), nullptr);
    CreateDirectoryW(plugins.c_str(), nullptr);
    CreateDirectoryW(temp.c_str(), nullptr);
    CopyFileW((test_bin_dir() + L"\\Config.exe").c_str(), (folder + L"\\Config.exe").c_str(), FALSE);
}

config_run::~config_run()
{
    proc.stop();
    test_remove_tree(root);
}

// The test's environment with TMP and TEMP pointing at the run's own temporary folder.
static std::vector<wchar_t> config_environment(const std::wstring &temp)
{
    std::vector<wchar_t> env;
    wchar_t *block = GetEnvironmentStringsW();
    for (const wchar_t *p = block; *p; p += wcslen(p) + 1) {
        if (text_starts_nocase(p, L"TMP=") || text_starts_nocase(p, L"TEMP="))
            continue;
        env.insert(env.end(), p, p + wcslen(p) + 1);
    }
    FreeEnvironmentStringsW(block);
    for (const wchar_t *name : {L"TMP=", L"TEMP="}) {
        std::wstring var = name + temp;
        env.insert(env.end(), var.c_str(), var.c_str() + var.size() + 1);
    }
    env.push_back(0);
    return env;
}

bool config_run::start(const std::wstring &args)
{
    std::vector<wchar_t> env = config_environment(temp);
    return proc.start(folder + L"\\Config.exe", args, folder, env.data());
}

long config_run::wait(DWORD ms)
{
    const DWORD code = proc.wait_exit((int)ms);
    return code == STILL_ACTIVE ? -1000 : (long)(int)code;
}

std::wstring config_run::result_path(const wchar_t *tag) const
{
    return temp + L"\\_kds_cfg.res.3f43." + tag + L".bin";
}

std::string config_run::wait_result(const wchar_t *tag, DWORD ms) const
{
    std::wstring path = result_path(tag);
    for (DWORD waited = 0; waited < ms; waited += 50) {
        // Config holds the file unshared while it writes: an open that succeeds sees all of it.
        HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               0, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
            return test_read_file(path);
        }
        if (proc.pi.hProcess && WaitForSingleObject(proc.pi.hProcess, 0) == WAIT_OBJECT_0)
            return std::string();
        Sleep(50);
    }
    return std::string();
}

long config_run::run_answered(const std::wstring &args, const wchar_t *tag, std::string *answer)
{
    if (!start(args))
        return -2000;
    *answer = wait_result(tag, 60000);
    DeleteFileW(result_path(tag).c_str());
    return wait(20000);
}

std::string config_answer_bytes(const wchar_t *text)
{
    return std::string(reinterpret_cast<const char *>(text), (wcslen(text) + 1) * sizeof(wchar_t));
}

int config_count_files(const std::wstring &dir)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    int n = 0;
    do {
        if (wcscmp(fd.cFileName, L".") && wcscmp(fd.cFileName, L".."))
            ++n;
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    return n;
}
