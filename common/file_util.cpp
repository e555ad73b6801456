// File-system tests and folder creation.
#include "file_util.h"

#include <windows.h>
#include <string.h>
#include <wchar.h>

// Length of s, or limit when s is at least that long (never reads further).
static size_t file_bounded_len(const wchar_t *s, size_t limit)
{
    size_t n = 0;
    while (n < limit && s[n])
        ++n;
    return n;
}

int file_is_directory(const wchar_t *path)
{
    if (!path)
        return 0;
    size_t len = file_bounded_len(path, FILE_PATH_CHARS);
    if (len < 3 || len >= FILE_PATH_CHARS)
        return 0;
    wchar_t copy[FILE_PATH_CHARS];
    memcpy(copy, path, len * sizeof(wchar_t));
    while (len > 0 && (copy[len - 1] == L' ' || copy[len - 1] == L'\\' || copy[len - 1] == L'/'))
        --len;
    copy[len] = 0;
    // Nothing left means no folder was named; the system would answer for the current folder instead.
    if (len == 0)
        return 0;
    DWORD attr = GetFileAttributesW(copy);
    if (attr == INVALID_FILE_ATTRIBUTES)
        return 0;
    return (attr & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}

int file_exists(const wchar_t *path)
{
    if (!path)
        return 0;
    size_t len = file_bounded_len(path, FILE_PATH_CHARS);
    if (len < 3 || len >= FILE_PATH_CHARS)
        return 0;
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    CloseHandle(h);
    return 1;
}

const wchar_t *file_make_dirs(const wchar_t *path)
{
    if (!path)
        return path;
    enum { WORK_CHARS = 520 };
    wchar_t work[WORK_CHARS];
    size_t pos = 0;
    for (;;) {
        const wchar_t *sep = wcschr(path + pos, L'\\');
        if (!sep)
            sep = wcschr(path + pos, L'/');
        if (!sep)
            break;
        size_t cut = (size_t)(sep - path);
        if (cut >= WORK_CHARS)
            break;
        if (cut > 0) {
            memcpy(work, path, cut * sizeof(wchar_t));
            work[cut] = 0;
            if (GetFileAttributesW(work) == INVALID_FILE_ATTRIBUTES)
                CreateDirectoryW(work, nullptr);
        }
        pos = cut + 1;
    }
    return path;
}
