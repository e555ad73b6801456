// Registry helpers of Config: strings written only when they change, trees deleted, values read whole.
#pragma once
#include <windows.h>

// Where Config writes the suite's classes: the machine's class keys, never the user's.
extern const wchar_t REG_CLASSES[]; // "Software\\Classes"

// Writes text (REG_SZ) as value name (null: the default value) of root\subkey, creating the key.
// 1 when written; 0 when the stored value already equals text or the key cannot be created.
int reg_set_string(const wchar_t *text, const wchar_t *name, HKEY root, const wchar_t *subkey);

// The same under HKEY_LOCAL_MACHINE\Software\Classes\subkey.
int reg_set_class_string(const wchar_t *text, const wchar_t *name, const wchar_t *subkey);

// Deletes root\subkey with everything below it. 1; 0 for a null or empty subkey.
int reg_delete_tree(HKEY root, const wchar_t *subkey);

// Reads value name of an open key into data (bytes in size), always terminated when it is a string
// kind: *type receives the value's type and *bytes its size without the added terminator. 1 when
// read; 0 when missing or larger than size minus a terminator.
int reg_read_value(HKEY key, const wchar_t *name, void *data, DWORD size, DWORD *type, DWORD *bytes);

// Reads a string value (REG_SZ or REG_EXPAND_SZ, not expanded) of root\subkey into out (out_chars,
// terminator included). 1 when read; 0 when missing, of another kind or too long (out is then empty).
int reg_read_string(HKEY root, const wchar_t *subkey, const wchar_t *name, wchar_t *out, DWORD out_chars);

// root\subkey joined: "Software\\Classes\\" followed by subkey, into out (out_chars). 0 when too long.
int reg_class_path(const wchar_t *subkey, wchar_t *out, size_t out_chars);
