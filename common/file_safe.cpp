// Files in folders that others can write to: where an open file really lies, new files made and checked
// on their handle, deleting through a handle, and the write that replaces a file by a rename once the new
// one is whole.
#include "file_safe.h"
#include "file_util.h"
#include "path_util.h"
#include "util_text.h"

#include <windows.h>
#include <string.h>
#include <wchar.h>

// Final paths can be longer than the paths the programs hand out: a link may lead anywhere.
enum { FILE_FINAL_CHARS = 1024 };

static bool file_is_sep(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// The system's final paths carry a \\?\ prefix (\\?\UNC\ for a share) that the paths the programs use
// lack. Returns path without it, the share form rewritten into buf (FILE_FINAL_CHARS); null when it
// does not fit.
static const wchar_t *file_without_final_prefix(const wchar_t *path, wchar_t *buf)
{
    if (wcsncmp(path, L"\\\\?\\UNC\\", 8) == 0) {
        if (wcslen(path + 8) + 3 > FILE_FINAL_CHARS)
            return nullptr;
        wcscpy(buf, L"\\\\");
        wcscat(buf, path + 8);
        return buf;
    }
    return wcsncmp(path, L"\\\\?\\", 4) == 0 ? path + 4 : path;
}

int file_path_inside(const wchar_t *path, const wchar_t *folder)
{
    if (!path || !folder)
        return 0;
    wchar_t buf[FILE_FINAL_CHARS];
    path = file_without_final_prefix(path, buf);
    if (!path)
        return 0;
    size_t n = wcslen(folder);
    while (n > 0 && file_is_sep(folder[n - 1]))
        --n;
    if (n == 0 || !text_equal_nocase_n(path, folder, n) || !file_is_sep(path[n]))
        return 0;
    const wchar_t *name = path + n + 1;
    return name[0] && !wcspbrk(name, L"\\/") ? 1 : 0;
}

// The path an open file or folder really has, links resolved, into out (FILE_FINAL_CHARS).
static bool file_final_path(HANDLE handle, wchar_t *out)
{
    DWORD n = GetFinalPathNameByHandleW(handle, out, FILE_FINAL_CHARS, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    return n > 0 && n < FILE_FINAL_CHARS;
}

int file_handle_lies_at(void *handle, const wchar_t *path)
{
    // A bare or drive-relative name lies in a current folder: the comparison needs the folder's name.
    wchar_t full[FILE_PATH_CHARS];
    DWORD len = path ? GetFullPathNameW(path, FILE_PATH_CHARS, full, nullptr) : 0;
    if (len == 0 || len >= FILE_PATH_CHARS)
        return 0;
    const wchar_t *name = path_filename(full);
    if (name == full || !name[0])
        return 0;
    // A drive's root keeps its separator: "C:" alone names the current folder of that drive.
    size_t folder_len = (size_t)(name - full) - 1;
    if (folder_len > 0 && full[folder_len - 1] == L':')
        ++folder_len;
    wchar_t folder[FILE_PATH_CHARS];
    wmemcpy(folder, full, folder_len);
    folder[folder_len] = 0;
    HANDLE dir = CreateFileW(folder, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (dir == INVALID_HANDLE_VALUE)
        return 0;
    wchar_t where[FILE_FINAL_CHARS], expected[FILE_FINAL_CHARS], buf[FILE_FINAL_CHARS];
    bool ok = file_final_path(dir, expected) && file_final_path(handle, where);
    CloseHandle(dir);
    const wchar_t *expected_folder = ok ? file_without_final_prefix(expected, buf) : nullptr;
    return expected_folder && file_path_inside(where, expected_folder) && text_equal_nocase(path_filename(where), name)
               ? 1
               : 0;
}

int file_handle_is_plain_at(void *handle, const wchar_t *path, int one_name)
{
    BY_HANDLE_FILE_INFORMATION info;
    return GetFileInformationByHandle(handle, &info) &&
                   !(info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) &&
                   (!one_name || info.nNumberOfLinks == 1) && file_handle_lies_at(handle, path)
               ? 1
               : 0;
}

void *file_create_new(const wchar_t *path, unsigned long access)
{
    HANDLE h = CreateFileW(path, GENERIC_WRITE | DELETE | FILE_READ_ATTRIBUTES | access, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE || file_handle_is_plain_at(h, path, 1))
        return h;
    // Made here but not where the name says (a linked folder on the way): removed through the handle,
    // so nothing else of that name is touched.
    file_delete_by_handle(h);
    CloseHandle(h);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
}

int file_delete_by_handle(void *handle)
{
    FILE_DISPOSITION_INFO dispose = {TRUE};
    return SetFileInformationByHandle(handle, FileDispositionInfo, &dispose, sizeof(dispose)) ? 1 : 0;
}

void *file_open_for_delete(const wchar_t *path)
{
    return CreateFileW(path, DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

int file_delete_plain_at(const wchar_t *path, int one_name)
{
    HANDLE file = file_open_for_delete(path);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    int plain = file_handle_is_plain_at(file, path, one_name);
    if (plain)
        file_delete_by_handle(file);
    CloseHandle(file);
    return plain;
}

int file_put_in_place(const wchar_t *temp, const wchar_t *path)
{
    // The rename replaces the name only (a file, a hard link, a symbolic link): no other file is written.
    if (MoveFileExW(temp, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 1;
    DWORD error = GetLastError();
    DeleteFileW(temp);
    SetLastError(error);
    return 0;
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
    HANDLE h = file_create_new(temp, 0);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    // The folder is shared: it must be the one named, not wherever a linked folder on the way leads.
    wchar_t final_path[FILE_FINAL_CHARS];
    DWORD done = 0;
    bool ok = file_final_path(h, final_path) && file_path_inside(final_path, folder) &&
              WriteFile(h, bytes, size, &done, nullptr) && done == size && FlushFileBuffers(h);
    if (!ok)
        file_delete_by_handle(h);
    CloseHandle(h);
    return ok ? file_put_in_place(temp, path) : 0;
}
