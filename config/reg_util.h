// Registry helpers of Config: strings written only when they change, class paths, trees deleted. The
// reading helpers are common/reg_read.h.
#pragma once
#include <windows.h>

#include "reg_read.h"

// Where Config writes the suite's classes: the machine's class keys, never the user's.
extern const wchar_t REG_CLASSES[]; // "Software\\Classes"

// Writes text (REG_SZ) as value name (null: the default value) of root\subkey, creating the key.
// 1 when written; 0 when the stored value already equals text or the key cannot be created.
int reg_set_string(const wchar_t *text, const wchar_t *name, HKEY root, const wchar_t *subkey);

// The same under HKEY_LOCAL_MACHINE\Software\Classes\subkey.
int reg_set_class_string(const wchar_t *text, const wchar_t *name, const wchar_t *subkey);

// Deletes root\subkey with everything below it. 1; 0 for a null or empty subkey.
int reg_delete_tree(HKEY root, const wchar_t *subkey);

// root\subkey joined: "Software\\Classes\\" followed by subkey, into out (out_chars). 0 when too long.
int reg_class_path(const wchar_t *subkey, wchar_t *out, size_t out_chars);
