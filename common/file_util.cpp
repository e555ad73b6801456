// File-system tests and folder creation.
#include "file_util.h"
#include "path_util.h"
#include "util_text.h"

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

int file_disk_status(const wchar_t *path)
{
    int status = FILE_OPEN_MISSING;
    HANDLE h = file_open_disk(path, &status);
    if (h != INVALID_HANDLE_VALUE)
        CloseHandle(h);
    return status;
}

int file_exists(const wchar_t *path)
{
    return file_disk_status(path) == FILE_OPEN_OK;
}

static bool file_is_sep(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// Device and raw namespaces (\\.\, \\?\, \??\ and their '/' spellings) reach pipes, consoles and
// volumes; \\host\pipe\ and \\host\mailslot\ reach another program, on this machine or another.
static bool file_names_device(const wchar_t *p)
{
    if (file_is_sep(p[0]) && file_is_sep(p[1]) && (p[2] == L'.' || p[2] == L'?') && file_is_sep(p[3]))
        return true;
    if (p[0] == L'\\' && p[1] == L'?' && p[2] == L'?' && p[3] == L'\\')
        return true;
    if (!file_is_sep(p[0]) || !file_is_sep(p[1]))
        return false;
    const wchar_t *share = p + 2;
    while (*share && !file_is_sep(*share))
        ++share;
    // Doubled separators count as one, as the system reads them.
    while (file_is_sep(*share))
        ++share;
    static const wchar_t *const kinds[] = {L"pipe", L"mailslot"};
    for (const wchar_t *kind : kinds) {
        size_t n = wcslen(kind);
        if (text_starts_nocase(share, kind) && (share[n] == 0 || file_is_sep(share[n])))
            return true;
    }
    return false;
}

void *file_open_disk(const wchar_t *path, int *status)
{
    int st = FILE_OPEN_MISSING;
    HANDLE h = INVALID_HANDLE_VALUE;
    size_t len = path ? file_bounded_len(path, FILE_PATH_CHARS) : 0;
    if (len >= 3 && len < FILE_PATH_CHARS) {
        if (file_names_device(path)) {
            st = FILE_OPEN_NOT_DISK;
        } else {
            h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
            BY_HANDLE_FILE_INFORMATION info;
            if (h == INVALID_HANDLE_VALUE) {
                st = FILE_OPEN_MISSING;
            } else if (GetFileType(h) != FILE_TYPE_DISK) {
                st = FILE_OPEN_NOT_DISK;
            } else if (!GetFileInformationByHandle(h, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                st = FILE_OPEN_MISSING;
            } else {
                st = FILE_OPEN_OK;
            }
            if (st != FILE_OPEN_OK && h != INVALID_HANDLE_VALUE) {
                CloseHandle(h);
                h = INVALID_HANDLE_VALUE;
            }
        }
    }
    if (status)
        *status = st;
    return h;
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
