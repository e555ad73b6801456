// settings.bin: read once at start, written once at exit, always as explicit bytes.
#include "app_settings.h"

#include <string.h>

#include "file_util.h"
#include "path_util.h"

size_t cfg_settings_decode(const uint8_t *bytes, size_t n, app_settings_record *out)
{
    memset(out, 0, sizeof *out);
    if (n < 4)
        return 0;
    uint32_t version =
        (uint32_t)bytes[0] | (uint32_t)bytes[1] << 8 | (uint32_t)bytes[2] << 16 | (uint32_t)bytes[3] << 24;
    if (version != APP_SETTINGS_VERSION)
        return 0;
    out->version = version;
    // A short file fills what it holds; the rest stays 0.
    if (n > 4)
        out->transparency_off = bytes[4];
    if (n > 5)
        out->show_pixels = bytes[5];
    if (n > 6)
        out->effects_off = bytes[6];
    return n < (size_t)APP_SETTINGS_BYTES ? n : (size_t)APP_SETTINGS_BYTES;
}

void cfg_settings_encode(const app_settings_record *in, uint8_t out[APP_SETTINGS_BYTES])
{
    out[0] = (uint8_t)(in->version);
    out[1] = (uint8_t)(in->version >> 8);
    out[2] = (uint8_t)(in->version >> 16);
    out[3] = (uint8_t)(in->version >> 24);
    out[4] = in->transparency_off;
    out[5] = in->show_pixels;
    out[6] = in->effects_off;
}

static bool cfg_settings_path(wchar_t *path)
{
    if (!app_settings_folder[0])
        return false;
    wcscpy(path, app_settings_folder);
    path_join(path, L"settings.bin");
    return path[0] != 0;
}

// The file is never reached through a link or junction: a reparse point in its place is not
// followed (reading) and is replaced by a plain file (writing).
static bool cfg_is_reparse_point(const wchar_t *path)
{
    DWORD attrs = GetFileAttributesW(path);
    return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_REPARSE_POINT);
}

int cfg_load_settings()
{
    memset(&app_settings, 0, sizeof app_settings);
    wchar_t path[FILE_PATH_CHARS];
    if (!cfg_settings_path(path) || cfg_is_reparse_point(path))
        return 0;
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    uint8_t bytes[APP_SETTINGS_BYTES];
    DWORD got = 0;
    BOOL ok = ReadFile(h, bytes, sizeof bytes, &got, nullptr);
    CloseHandle(h);
    if (!ok)
        return 0;
    return cfg_settings_decode(bytes, got, &app_settings) == APP_SETTINGS_BYTES ? 1 : 0;
}

int cfg_path_inside(const wchar_t *final_path, const wchar_t *folder)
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
// and must really lie in the settings folder, not wherever a linked folder on the way leads.
static bool cfg_handle_is_ours(HANDLE h)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(h, &info) || info.nNumberOfLinks != 1)
        return false;
    wchar_t final_path[FILE_PATH_CHARS + 8];
    DWORD n = GetFinalPathNameByHandleW(h, final_path, sizeof final_path / sizeof *final_path, FILE_NAME_NORMALIZED);
    return n > 0 && n < sizeof final_path / sizeof *final_path && cfg_path_inside(final_path, app_settings_folder);
}

int cfg_save_settings()
{
    wchar_t path[FILE_PATH_CHARS], temp[FILE_PATH_CHARS];
    if (!cfg_settings_path(path))
        return 0;
    wcscpy(temp, app_settings_folder);
    path_join(temp, L"settings.new");
    if (!temp[0])
        return 0;
    file_make_dirs(path);
    // A file left by an earlier run that ended half-way, or anything else under the temporary name,
    // goes first (a link itself, never its target); the new file is then made afresh, never opened.
    DeleteFileW(temp);
    HANDLE h = CreateFileW(temp, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    app_settings.version = APP_SETTINGS_VERSION;
    uint8_t bytes[APP_SETTINGS_BYTES];
    cfg_settings_encode(&app_settings, bytes);
    DWORD done = 0;
    bool ok = cfg_handle_is_ours(h) && WriteFile(h, bytes, sizeof bytes, &done, nullptr) && done == sizeof bytes &&
              FlushFileBuffers(h);
    CloseHandle(h);
    // The rename replaces the name settings.bin: whatever it was (a file, a hard link to another
    // file, a symbolic link), only the name changes hands and no other file is written.
    if (ok)
        ok = MoveFileExW(temp, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!ok)
        DeleteFileW(temp);
    return ok ? 1 : 0;
}
