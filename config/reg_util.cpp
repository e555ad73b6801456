// Registry helpers of Config: strings written only when they change, class paths, trees deleted.
#include "reg_util.h"

#include <stdio.h>
#include <string.h>

const wchar_t REG_CLASSES[] = L"Software\\Classes";

enum { REG_COMPARE_BYTES = 520, REG_KEY_CHARS = 260, REG_PATH_CHARS = 1024 };

int reg_set_string(const wchar_t *text, const wchar_t *name, HKEY root, const wchar_t *subkey)
{
    HKEY key;
    if (RegCreateKeyExW(root, subkey, 0, const_cast<wchar_t *>(L""), REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return 0;
    // A value that cannot be read (missing, too long, not a string) never equals the new text.
    wchar_t stored[REG_COMPARE_BYTES / sizeof(wchar_t)];
    DWORD type = 0, bytes = 0;
    if (reg_read_value(key, name, stored, sizeof(stored), &type, &bytes) && type == REG_SZ &&
        wcscmp(stored, text) == 0) {
        RegCloseKey(key);
        return 0;
    }
    size_t len = wcslen(text);
    LONG rc = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(text),
                             (DWORD)((len + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? 1 : 0;
}

int reg_class_path(const wchar_t *subkey, wchar_t *out, size_t out_chars)
{
    int n = swprintf(out, out_chars, L"%ls\\%ls", REG_CLASSES, subkey);
    if (n < 0 || (size_t)n >= out_chars) {
        out[0] = 0;
        return 0;
    }
    return 1;
}

int reg_set_class_string(const wchar_t *text, const wchar_t *name, const wchar_t *subkey)
{
    wchar_t path[REG_PATH_CHARS];
    if (!reg_class_path(subkey, path, REG_PATH_CHARS))
        return 0;
    return reg_set_string(text, name, HKEY_LOCAL_MACHINE, path);
}

int reg_delete_tree(HKEY root, const wchar_t *subkey)
{
    if (!subkey || !subkey[0])
        return 0;
    HKEY key;
    if (RegOpenKeyExW(root, subkey, 0, KEY_ENUMERATE_SUB_KEYS, &key) == ERROR_SUCCESS) {
        wchar_t previous[REG_KEY_CHARS] = L"";
        for (;;) {
            wchar_t child[REG_KEY_CHARS];
            DWORD chars = REG_KEY_CHARS;
            if (RegEnumKeyExW(key, 0, child, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            // A subkey that is still first after its removal cannot be deleted: stop rather than spin.
            if (previous[0] && wcscmp(previous, child) == 0)
                break;
            wcscpy(previous, child);
            wchar_t path[REG_PATH_CHARS];
            int n = swprintf(path, REG_PATH_CHARS, L"%ls\\%ls", subkey, child);
            if (n < 0 || n >= REG_PATH_CHARS)
                break;
            reg_delete_tree(root, path);
        }
        RegCloseKey(key);
    }
    RegDeleteKeyW(root, subkey);
    return 1;
}
