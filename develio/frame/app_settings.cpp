// settings.bin: read once at start, written once at exit, always as explicit bytes.
#include "app_settings.h"

#include <string.h>

#include "byte_order.h"
#include "file_safe.h"
#include "file_util.h"
#include "path_util.h"

size_t cfg_settings_decode(const uint8_t *bytes, size_t n, app_settings_record *out)
{
    memset(out, 0, sizeof *out);
    if (n < 4)
        return 0;
    const uint32_t version = le_get32(bytes);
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
    le_put32(out, in->version);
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

int cfg_save_settings()
{
    app_settings.version = APP_SETTINGS_VERSION;
    uint8_t bytes[APP_SETTINGS_BYTES];
    cfg_settings_encode(&app_settings, bytes);
    return file_replace_bytes(app_settings_folder, L"settings.bin", bytes, sizeof bytes);
}
