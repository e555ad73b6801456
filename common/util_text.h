// Text helpers: UTF-8/UTF-16 conversion, case-insensitive comparison and search, menu ampersands and trimming.
#pragma once
#include <stddef.h>

// Converts src (without its terminator) to UTF-8. All out_bytes of out are zeroed first; the output is
// terminated only by that zeroing, so callers reserve room for the terminator. Returns the bytes written;
// 0 on failure, a result that does not fit included, and the buffer is then left all zero.
int text_wide_to_utf8(char *out, int out_bytes, const wchar_t *src);
// Converts UTF-8 src (without its terminator) to UTF-16 under the same rules; returns characters written.
int text_utf8_to_wide(wchar_t *out, int out_chars, const char *src);

// Case-insensitive comparison, one rule for the whole suite: ordinal, code unit by code unit after both
// sides are upper-cased through the system's own table, the way the file system compares names. No
// locale takes part and nothing expands: "\u00E9" equals "\u00C9", "\u00DF" is not "SS". A null text
// equals nothing.
bool text_equal_nocase(const wchar_t *a, const wchar_t *b);
// The same over the first n characters of a and of b (fewer where one ends sooner), as _wcsnicmp reaches.
bool text_equal_nocase_n(const wchar_t *a, const wchar_t *b, size_t n);
// Whether text begins with prefix under the same rule.
bool text_starts_nocase(const wchar_t *text, const wchar_t *prefix);

// The other case rule, ASCII letters only: A to Z become a to z and every other character stays as it is.
// The language file's keys, the status texts' words and the associations' extensions fold by it; it
// takes one character at a time, so the translator's running hash of every prefix can use it.
inline wchar_t text_fold_ascii(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') ? (wchar_t)(c - L'A' + L'a') : c;
}

// First occurrence of needle in haystack, ignoring the case of A to Z (the words searched for are
// English and the rule of the status texts is ASCII letters, text_fold_ascii, so no other letter folds
// here). A null or empty haystack gives null; a null or empty needle gives haystack.
const wchar_t *text_find_nocase(const wchar_t *haystack, const wchar_t *needle);

// Size of the output buffer of text_strip_ampersands, terminator included.
enum { TEXT_STRIP_CHARS = 1024 };
// Copies src into out (TEXT_STRIP_CHARS characters) without its '&' characters. Returns out, or null when
// the result had to be cut to TEXT_STRIP_CHARS - 1 characters (out then holds the cut text).
wchar_t *text_strip_ampersands(const wchar_t *src, wchar_t *out);

// Removes blanks, TABs, CRs and LFs from both ends of an 8-bit string in place; returns s.
char *text_trim_ascii(char *s);
// Removes every character found in set from both ends of s in place; returns s.
wchar_t *text_trim_set(wchar_t *s, const wchar_t *set);
