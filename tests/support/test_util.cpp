// Helpers shared by the test programs.
#include "test_util.h"

#include <malloc.h>
#include <stdio.h>

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <vector>

#include "file_util.h" // FILE_PATH_CHARS

std::wstring test_bin_dir()
{
    wchar_t path[FILE_PATH_CHARS * 4];
    DWORD n = GetModuleFileNameW(nullptr, path, FILE_PATH_CHARS * 4);
    std::wstring s(path, n);
    size_t cut = s.find_last_of(L"\\/");
    return cut == std::wstring::npos ? L"." : s.substr(0, cut);
}

std::wstring test_make_temp_dir(const wchar_t *tag)
{
    // A name is never given twice in one process: a program a test started (a browser, a viewer)
    // may write into its test's folder after that test has ended, and a later test given the same
    // name would read it as its own.
    static std::atomic<unsigned> next{0};
    wchar_t tmp[FILE_PATH_CHARS];
    GetTempPathW(FILE_PATH_CHARS, tmp);
    for (unsigned i = next++;; i = next++) {
        wchar_t name[FILE_PATH_CHARS * 2];
        swprintf(name, FILE_PATH_CHARS * 2, L"%lskds_%ls_%lu_%u", tmp, tag, GetCurrentProcessId(), i);
        if (CreateDirectoryW(name, nullptr))
            return name;
    }
}

void test_remove_tree(const std::wstring &dir)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..")
                continue;
            std::wstring full = dir + L"\\" + name;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                test_remove_tree(full);
            else {
                SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(full.c_str());
            }
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryW(dir.c_str());
}

std::vector<std::wstring> test_list_dir(const std::wstring &dir)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (wcscmp(fd.cFileName, L".") && wcscmp(fd.cFileName, L".."))
            names.push_back(fd.cFileName);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    std::sort(names.begin(), names.end());
    return names;
}

bool test_write_file(const std::wstring &path, const void *data, size_t size)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD done = 0;
    BOOL ok = size == 0 || WriteFile(h, data, (DWORD)size, &done, nullptr);
    CloseHandle(h);
    return ok && done == size;
}

std::string test_read_file(const std::wstring &path)
{
    std::string out;
    HANDLE h =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return out;
    char buf[65536];
    DWORD got = 0;
    while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got)
        out.append(buf, got);
    CloseHandle(h);
    return out;
}

// Runs a program of the host system under Wine (argv[0] found on its PATH) with the paths given as
// Windows paths, waiting for it; false when not under Wine or when it failed.
static bool test_host_run(const char *program, const char *option, std::initializer_list<const wchar_t *> paths)
{
    typedef LONG(WINAPI * spawn_fn)(char *const *argv, int wait);
    typedef char *(CDECL * unix_name_fn)(const wchar_t *dos);
    spawn_fn spawn = (spawn_fn)(void *)GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "__wine_unix_spawnvp");
    unix_name_fn unix_name =
        (unix_name_fn)(void *)GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name");
    if (!spawn || !unix_name)
        return false;
    std::vector<char *> argv = {const_cast<char *>(program), const_cast<char *>(option)};
    bool named = true;
    for (const wchar_t *p : paths) {
        argv.push_back(unix_name(p));
        named = named && argv.back();
    }
    argv.push_back(nullptr);
    bool ok = named && spawn(argv.data(), 1) == 0;
    for (size_t i = 2; i + 1 < argv.size(); ++i)
        HeapFree(GetProcessHeap(), 0, argv[i]);
    return ok;
}

bool test_make_symlink(const std::wstring &link, const std::wstring &target)
{
    if (test_host_run("ln", "-s", {target.c_str(), link.c_str()}))
        return true;
    DWORD kind = GetFileAttributesW(target.c_str());
    DWORD flags =
        kind != INVALID_FILE_ATTRIBUTES && (kind & FILE_ATTRIBUTE_DIRECTORY) ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0;
    DWORD made = CreateSymbolicLinkW(link.c_str(), target.c_str(), flags) ? GetFileAttributesW(link.c_str()) : 0;
    return made != INVALID_FILE_ATTRIBUTES && (made & FILE_ATTRIBUTE_REPARSE_POINT);
}

void test_remove_symlink(const std::wstring &link)
{
    // The system's own link goes, not its target.
    if (!test_host_run("rm", "-f", {link.c_str()}) && !DeleteFileW(link.c_str()))
        RemoveDirectoryW(link.c_str());
}

size_t test_private_committed_bytes()
{
    size_t total = 0;
    MEMORY_BASIC_INFORMATION mi;
    for (const uint8_t *at = nullptr; VirtualQuery(at, &mi, sizeof mi) == sizeof mi;) {
        if (mi.State == MEM_COMMIT && mi.Type == MEM_PRIVATE)
            total += mi.RegionSize;
        const uint8_t *next = (const uint8_t *)mi.BaseAddress + mi.RegionSize;
        if (next <= at)
            break;
        at = next;
    }
    return total;
}

size_t test_heap_live_blocks()
{
    _HEAPINFO entry;
    entry._pentry = nullptr;
    size_t used = 0;
    int status;
    while ((status = _heapwalk(&entry)) == _HEAPOK)
        if (entry._useflag == _USEDENTRY)
            used++;
    // A walk that did not reach the heap's end counted only part of it: no count at all.
    return status == _HEAPEND ? used : SIZE_MAX;
}
