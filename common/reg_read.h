// Reading registry values: bounded by the caller's buffer or read whole, type-checked, and terminated
// whatever the stored data holds.
#pragma once
#include <windows.h>

// Reads value name of an open key into data (bytes in size), always terminated when it is a string
// kind: *type receives the value's type and *bytes its size without the added terminator. 1 when
// read; 0 when missing or larger than size minus a terminator.
int reg_read_value(HKEY key, const wchar_t *name, void *data, DWORD size, DWORD *type, DWORD *bytes);

// A registry value read whole, whatever its size: its type and its bytes, followed in data by two zero
// characters that are not counted, so that a string kind is always terminated. Free with reg_value_free.
struct reg_value {
    DWORD type;
    DWORD bytes;
    BYTE *data;
};
// Reads value name (null: the default value) of an open key by reg_read_value, sized to the value. 1 when
// read; 0 when missing or unreadable (v is then empty).
int reg_read_whole(HKEY key, const wchar_t *name, reg_value *v);
void reg_value_free(reg_value *v);

// What reg_read_text found.
enum reg_text_status {
    REG_TEXT_OK,       // a text that fits, in out
    REG_TEXT_MISSING,  // the key cannot be opened or holds no such value
    REG_TEXT_UNUSABLE, // there, but of a kind not asked for, or too long
};
// The kinds reg_read_text may accept, combined with '|'.
enum : unsigned {
    REG_KIND_SZ = 1u << REG_SZ,
    REG_KIND_EXPAND_SZ = 1u << REG_EXPAND_SZ, // read as stored, not expanded
    REG_KIND_MULTI_SZ = 1u << REG_MULTI_SZ,   // its first string
};
// Stored data longer than this is refused without being read further.
enum { REG_TEXT_READ_BYTES = 8192 };
// Reads the value name (null: the default value) of root\subkey (subkey null or empty: root itself)
// as text into out (out_chars, terminator included): one of kinds, the text ending at its first zero
// character (the stored data need not carry one, nor end in a whole character). A text that does not
// fit out_chars - 1 characters is refused, never cut. Returns a reg_text_status; out is empty unless
// REG_TEXT_OK.
int reg_read_text(HKEY root, const wchar_t *subkey, const wchar_t *name, unsigned kinds, wchar_t *out, DWORD out_chars);

// A string value (REG_SZ or REG_EXPAND_SZ, not expanded) by reg_read_text. 1 when read; 0 when
// missing, of another kind or too long (out is then empty).
int reg_read_string(HKEY root, const wchar_t *subkey, const wchar_t *name, wchar_t *out, DWORD out_chars);

// Reads the value name of root\subkey as a REG_DWORD into *out. 1 when read; 0 when the key or the value
// is missing or the value is of another kind (*out is then 0).
int reg_read_dword(HKEY root, const wchar_t *subkey, const wchar_t *name, DWORD *out);
