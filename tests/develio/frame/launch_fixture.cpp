// Recorder stand-ins in a temporary program folder, and their log.
#include "launch_fixture.h"

#include <wchar.h>

#include "app_state.h"
#include "test_util.h"

std::wstring launch_standin(const wchar_t *name)
{
    return test_bin_dir() + L"\\standins\\" + name;
}

launch_folder::launch_folder()
    : dir(test_make_temp_dir(L"launch")), log(dir + L"\\started.log"), saved_program_folder(app_program_folder)
{
    SetEnvironmentVariableW(L"KDS_RECORDER_LOG", log.c_str());
    wcsncpy(app_program_folder, dir.c_str(), FILE_PATH_CHARS - 1);
    app_program_folder[FILE_PATH_CHARS - 1] = 0;
}

launch_folder::~launch_folder()
{
    SetEnvironmentVariableW(L"KDS_RECORDER_LOG", nullptr);
    wcsncpy(app_program_folder, saved_program_folder.c_str(), FILE_PATH_CHARS - 1);
    // A recorder may still hold its executable open for a moment.
    for (int i = 0; i < 50; ++i) {
        test_remove_tree(dir);
        if (GetFileAttributesW(dir.c_str()) == INVALID_FILE_ATTRIBUTES)
            break;
        Sleep(100);
    }
}

std::wstring launch_folder::copy(const wchar_t *name) const
{
    std::wstring to = dir + L"\\" + name;
    CopyFileW(launch_standin(name).c_str(), to.c_str(), FALSE);
    return to;
}

static std::wstring launch_widen(const std::string &s)
{
    if (s.empty())
        return L"";
    int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), (int)s.size(), nullptr, 0);
    std::wstring w(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), (int)s.size(), &w[0], n);
    return w;
}

std::vector<recorder_start> launch_folder::wait_for_starts(size_t count, int timeout_ms) const
{
    std::vector<recorder_start> starts;
    for (int waited = 0;; waited += 50) {
        starts.clear();
        std::wstring text = launch_widen(test_read_file(log));
        size_t at = 0, nl;
        while ((nl = text.find(L'\n', at)) != std::wstring::npos) {
            std::wstring line = text.substr(at, nl - at);
            size_t tab = line.find(L'\t');
            if (tab != std::wstring::npos)
                starts.push_back({line.substr(0, tab), line.substr(tab + 1)});
            at = nl + 1;
        }
        if (starts.size() >= count || waited >= timeout_ms)
            return starts;
        Sleep(50);
    }
}
