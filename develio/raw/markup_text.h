// The Mark-up text of a metadata block: its "MARK" data read as UTF-16 and written back as UTF-8.
#pragma once
#include <windows.h>

// Characters of the window's text buffer, terminator included.
enum { MARKUP_TEXT_CHARS = 32768 };

enum markup_store_result {
    MARKUP_NOT_STORED = 0, // no block, or no "MARK" data with room for a terminator
    MARKUP_STORED = 1,     // the whole text
    MARKUP_CUT = 2,        // the text did not fit: its longest start that fits was stored
};

// The "MARK" text of block (UTF-8 up to its first zero byte, never past its data) into out
// (MARKUP_TEXT_CHARS characters, zero-filled first). Returns 1; 0 when block has no "MARK" data
// (out untouched).
int markup_text_load(HGLOBAL block, wchar_t *out);
// Writes text into the "MARK" data of block: the data is zeroed, then the UTF-8 text is written
// leaving at least one zero byte at its end. A text too long is cut before the first code point
// that does not fit.
markup_store_result markup_text_store(HGLOBAL block, const wchar_t *text);

// Length of the longest start of the UTF-8 text s (len bytes) that has at most max bytes and
// ends on a code-point boundary.
size_t markup_utf8_fit(const char *s, size_t len, size_t max);
