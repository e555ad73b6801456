// Reading registry values: bounded by the caller's buffer or read whole, type-checked, and terminated.
#include "reg_read.h"

#include <stdlib.h>
#include <string.h>
#include <wchar.h>

int reg_read_value(HKEY key, const wchar_t *name, void *data, DWORD size, DWORD *type, DWORD *bytes)
{
    // Room for two zero characters is kept back: stored strings need not end in a terminator, nor in a
    // whole character.
    if (size < 2 * sizeof(wchar_t))
        return 0;
    DWORD room = size - 2 * sizeof(wchar_t), kind = 0;
    if (RegQueryValueExW(key, name, nullptr, &kind, static_cast<BYTE *>(data), &room) != ERROR_SUCCESS)
        return 0;
    BYTE *p = static_cast<BYTE *>(data);
    memset(p + room, 0, 2 * sizeof(wchar_t));
    if (type)
        *type = kind;
    if (bytes)
        *bytes = room;
    return 1;
}

int reg_read_whole(HKEY key, const wchar_t *name, reg_value *v)
{
    *v = {0, 0, nullptr};
    // The value may grow between the size and the read: ask again for the size it has then.
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD bytes = 0;
        if (RegQueryValueExW(key, name, nullptr, nullptr, nullptr, &bytes) != ERROR_SUCCESS ||
            bytes > MAXDWORD - 2 * sizeof(wchar_t))
            return 0;
        const DWORD size = bytes + 2 * sizeof(wchar_t);
        BYTE *data = static_cast<BYTE *>(malloc(size));
        if (!data)
            return 0;
        DWORD type = 0;
        if (reg_read_value(key, name, data, size, &type, &bytes)) {
            *v = {type, bytes, data};
            return 1;
        }
        free(data);
    }
    return 0;
}

void reg_value_free(reg_value *v)
{
    free(v->data);
    *v = {0, 0, nullptr};
}

int reg_read_text(HKEY root, const wchar_t *subkey, const wchar_t *name, unsigned kinds, wchar_t *out, DWORD out_chars)
{
    if (out_chars)
        out[0] = 0;
    HKEY key;
    if (RegOpenKeyExW(root, subkey && subkey[0] ? subkey : nullptr, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return REG_TEXT_MISSING;
    wchar_t value[REG_TEXT_READ_BYTES / sizeof(wchar_t) + 2];
    DWORD type = 0;
    int status = REG_TEXT_UNUSABLE;
    if (reg_read_value(key, name, value, sizeof value, &type, nullptr)) {
        size_t len = wcslen(value);
        // A text cut to fit could name some other file or server.
        if (type < 32 && (kinds & (1u << type)) && len < out_chars) {
            memcpy(out, value, (len + 1) * sizeof(wchar_t));
            status = REG_TEXT_OK;
        }
    } else if (RegQueryValueExW(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_FILE_NOT_FOUND) {
        status = REG_TEXT_MISSING;
    }
    RegCloseKey(key);
    return status;
}

int reg_read_string(HKEY root, const wchar_t *subkey, const wchar_t *name, wchar_t *out, DWORD out_chars)
{
    return reg_read_text(root, subkey, name, REG_KIND_SZ | REG_KIND_EXPAND_SZ, out, out_chars) == REG_TEXT_OK;
}

int reg_read_dword(HKEY root, const wchar_t *subkey, const wchar_t *name, DWORD *out)
{
    *out = 0;
    HKEY key;
    if (RegOpenKeyExW(root, subkey && subkey[0] ? subkey : nullptr, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return 0;
    DWORD value = 0, type = 0, size = sizeof value;
    bool ok = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE *>(&value), &size) == ERROR_SUCCESS &&
              type == REG_DWORD;
    RegCloseKey(key);
    if (ok)
        *out = value;
    return ok ? 1 : 0;
}
