// File-system tests and folder creation.
#include "file_util.h"
#include "path_util.h"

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
        if (_wcsnicmp(share, kind, n) == 0 && (share[n] == 0 || file_is_sep(share[n])))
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

int file_path_inside(const wchar_t *final_path, const wchar_t *folder)
{
    // The system's final paths carry a \\?\ prefix (\\?\UNC\ for a share) that the folder lacks.
    wchar_t unc[FILE_PATH_CHARS + 8];
    if (wcsncmp(final_path, L"\\\\?\\UNC\\", 8) == 0) {
        if (wcslen(final_path + 8) + 3 > sizeof unc / sizeof *unc)
            return 0;
        wcscpy(unc, L"\\\\");
        wcscat(unc, final_path + 8);
        final_path = unc;
    } else if (wcsncmp(final_path, L"\\\\?\\", 4) == 0) {
        final_path += 4;
    }
    size_t n = wcslen(folder);
    while (n > 0 && (folder[n - 1] == L'\\' || folder[n - 1] == L'/'))
        --n;
    if (n == 0 || _wcsnicmp(final_path, folder, n) != 0)
        return 0;
    return final_path[n] == L'\\' || final_path[n] == L'/';
}

// The new file must be a file of its own (one name, no second link to some other file's data)
// and must really lie in the folder, not wherever a linked folder on the way leads.
static bool file_handle_is_inside(HANDLE h, const wchar_t *folder)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(h, &info) || info.nNumberOfLinks != 1)
        return false;
    wchar_t final_path[FILE_PATH_CHARS + 8];
    DWORD n = GetFinalPathNameByHandleW(h, final_path, sizeof final_path / sizeof *final_path, FILE_NAME_NORMALIZED);
    return n > 0 && n < sizeof final_path / sizeof *final_path && file_path_inside(final_path, folder);
}

int file_replace_bytes(const wchar_t *folder, const wchar_t *name, const void *bytes, unsigned long size)
{
    wchar_t path[FILE_PATH_CHARS], temp[FILE_PATH_CHARS];
    wcscpy(path, folder);
    path_join(path, name);
    if (!path[0] || wcslen(path) + 4 >= FILE_PATH_CHARS)
        return 0;
    wcscpy(temp, path);
    wcscat(temp, L".new");
    file_make_dirs(path);
    // A file left by an earlier run that ended half-way, or anything else under the temporary name,
    // goes first (a link itself, never its target); the new file is then made afresh, never opened.
    DeleteFileW(temp);
    HANDLE h = CreateFileW(temp, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    DWORD done = 0;
    bool ok = file_handle_is_inside(h, folder) && WriteFile(h, bytes, size, &done, nullptr) && done == size &&
              FlushFileBuffers(h);
    CloseHandle(h);
    // The rename replaces the name only: no other file is written.
    if (ok)
        ok = MoveFileExW(temp, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!ok)
        DeleteFileW(temp);
    return ok ? 1 : 0;
}
