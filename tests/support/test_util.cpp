// Helpers shared by the test programs.
#include "test_util.h"

#include <stdio.h>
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
    wchar_t tmp[FILE_PATH_CHARS];
    GetTempPathW(FILE_PATH_CHARS, tmp);
    for (unsigned i = 0;; ++i) {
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
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return out;
    char buf[65536];
    DWORD got = 0;
    while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got)
        out.append(buf, got);
    CloseHandle(h);
    return out;
}
