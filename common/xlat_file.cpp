// Where the language comes from: the registry choice and the reading of a language file as UTF-16 text.
#include <windows.h>

#include "file_util.h"
#include "reg_read.h"
#include "util_text.h"
#include "xlat_parse.h"
#include "xlat_table.h"

int lang_read_registry_file(wchar_t *out)
{
    // A longer value cannot be a usable path; reg_read_text refuses it rather than cut it.
    if (reg_read_text(HKEY_CLASSES_ROOT, L"KaldrisDrawKDS.Lang", nullptr,
                      REG_KIND_SZ | REG_KIND_EXPAND_SZ | REG_KIND_MULTI_SZ, out, FILE_PATH_CHARS) != REG_TEXT_OK)
        return 0;
    return out[0];
}

static bool read_all(HANDLE h, BYTE *dst, DWORD size)
{
    DWORD done = 0;
    while (done < size) {
        DWORD got = 0;
        if (!ReadFile(h, dst + done, size - done, &got, nullptr) || got == 0)
            return false;
        done += got;
    }
    return true;
}

// Reads the file's first bytes, all of them when whole (a file over XLAT_FILE_MAX_BYTES is then refused),
// else at most limit, and gives them as UTF-16 text.
static wchar_t *xlat_read_text(const wchar_t *path, bool whole, DWORD limit)
{
    // Only a file on a disk: a named pipe given as the language file would otherwise learn who
    // reads it (Config runs elevated and reads the same choice).
    HANDLE h = file_open_disk(path, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return nullptr;
    LARGE_INTEGER li;
    if (!GetFileSizeEx(h, &li) || li.QuadPart < 0 || (whole && (uint64_t)li.QuadPart > XLAT_FILE_MAX_BYTES)) {
        CloseHandle(h);
        return nullptr;
    }
    // Below the cap every size here fits 32 bits, also doubled for the conversion.
    DWORD size = whole || (uint64_t)li.QuadPart < limit ? (DWORD)li.QuadPart : limit;
    BYTE *bytes = static_cast<BYTE *>(GlobalAlloc(GPTR, (SIZE_T)size + 4));
    bool ok = bytes && read_all(h, bytes, size);
    CloseHandle(h);
    if (!ok) {
        if (bytes)
            GlobalFree(bytes);
        return nullptr;
    }

    if (xlat_bytes_are_utf16(bytes, size))
        return reinterpret_cast<wchar_t *>(bytes); // the 4 zero bytes after the data end the text

    wchar_t *wide = static_cast<wchar_t *>(GlobalAlloc(GPTR, ((SIZE_T)size + 4) * sizeof(wchar_t)));
    if (wide && size > 0)
        text_utf8_to_wide(wide, (int)size, reinterpret_cast<const char *>(bytes));
    GlobalFree(bytes);
    return wide;
}

wchar_t *xlat_read_text_file(const wchar_t *path)
{
    return xlat_read_text(path, true, 0);
}

wchar_t *xlat_read_text_head(const wchar_t *path)
{
    return xlat_read_text(path, false, XLAT_HEAD_MAX_BYTES);
}
