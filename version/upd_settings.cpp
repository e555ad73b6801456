// Version's settings.bin: the day of the last successful check, and today's day number.
#include "upd_check.h"

#include <string.h>

#include "byte_order.h"
#include "file_safe.h"
#include "file_util.h"
#include "path_util.h"

upd_settings upd_settings_data;
wchar_t upd_data_folder[FILE_PATH_CHARS];

static const wchar_t upd_settings_name[] = L"settings.bin";

int upd_settings_load(void)
{
    memset(&upd_settings_data, 0, sizeof upd_settings_data);
    wchar_t path[FILE_PATH_CHARS];
    // Looked up in the data folder only.
    if (!SearchPathW(upd_data_folder, upd_settings_name, nullptr, FILE_PATH_CHARS, path, nullptr))
        return 0;
    HANDLE file =
        CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    unsigned char bytes[8];
    DWORD got = 0;
    int ok = ReadFile(file, bytes, sizeof bytes, &got, nullptr) && got == sizeof bytes &&
             le_get32(bytes) == UPD_SETTINGS_MAGIC;
    CloseHandle(file);
    if (!ok)
        return 0;
    upd_settings_data.magic = le_get32(bytes);
    upd_settings_data.last_check_day = le_get32(bytes + 4);
    return 1;
}

int upd_settings_save(void)
{
    // The data folder is writable by every user: the file is replaced, never written through a
    // link or a linked folder someone put there.
    upd_settings_data.magic = UPD_SETTINGS_MAGIC;
    unsigned char bytes[8];
    le_put32(bytes, upd_settings_data.magic);
    le_put32(bytes + 4, upd_settings_data.last_check_day);
    return file_replace_bytes(upd_data_folder, upd_settings_name, bytes, sizeof bytes);
}

uint32_t upd_day_number(const FILETIME &utc)
{
    uint64_t t = (uint64_t)utc.dwHighDateTime << 32 | utc.dwLowDateTime;
    return (uint32_t)(t / 864000000000ull);
}

uint32_t upd_today(void)
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return upd_day_number(now);
}
