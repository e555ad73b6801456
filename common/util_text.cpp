// Text helpers: UTF-8/UTF-16 conversion, case-insensitive comparison and search, menu ampersands and trimming.
#include "util_text.h"

#include <windows.h>
#include <string.h>
#include <wchar.h>

int text_wide_to_utf8(char *out, int out_bytes, const wchar_t *src)
{
    if (!out || out_bytes <= 0)
        return 0;
    memset(out, 0, (size_t)out_bytes);
    if (!src)
        return 0;
    size_t len = wcslen(src);
    if (len == 0 || len > 0x7FFFFFFF)
        return 0;
    int n = WideCharToMultiByte(CP_UTF8, 0, src, (int)len, out, out_bytes, nullptr, nullptr);
    // A conversion that ran out of room leaves a partial, unterminated text behind; callers that only
    // look at the buffer must see nothing rather than a cut character sequence.
    if (n <= 0) {
        memset(out, 0, (size_t)out_bytes);
        return 0;
    }
    return n;
}

int text_utf8_to_wide(wchar_t *out, int out_chars, const char *src)
{
    if (!out || out_chars <= 0)
        return 0;
    memset(out, 0, (size_t)out_chars * sizeof(wchar_t));
    if (!src)
        return 0;
    size_t len = strlen(src);
    if (len == 0 || len > 0x7FFFFFFF)
        return 0;
    int n = MultiByteToWideChar(CP_UTF8, 0, src, (int)len, out, out_chars);
    // Some implementations stop between the two halves of a surrogate pair instead of failing; valid
    // UTF-8 never decodes to a lone high surrogate, so one at the end means the text did not fit.
    if (n > 0 && out[n - 1] >= 0xD800 && out[n - 1] <= 0xDBFF)
        n = 0;
    if (n <= 0) {
        memset(out, 0, (size_t)out_chars * sizeof(wchar_t));
        return 0;
    }
    return n;
}

// Ordinal comparison ignoring case is the system's comparison of file names: whatever a name check here
// accepts or refuses, the file system agrees.
static bool text_equal_counted(const wchar_t *a, size_t a_len, const wchar_t *b, size_t b_len)
{
    if (a_len != b_len)
        return false;
    if (a_len > 0x7FFFFFFF)
        return false;
    return a_len == 0 || CompareStringOrdinal(a, (int)a_len, b, (int)b_len, TRUE) == CSTR_EQUAL;
}

bool text_equal_nocase(const wchar_t *a, const wchar_t *b)
{
    return a && b && text_equal_counted(a, wcslen(a), b, wcslen(b));
}

bool text_equal_nocase_n(const wchar_t *a, const wchar_t *b, size_t n)
{
    return a && b && text_equal_counted(a, wcsnlen(a, n), b, wcsnlen(b, n));
}

bool text_starts_nocase(const wchar_t *text, const wchar_t *prefix)
{
    if (!text || !prefix)
        return false;
    size_t n = wcslen(prefix);
    return text_equal_counted(text, wcsnlen(text, n), prefix, n);
}

const wchar_t *text_find_nocase(const wchar_t *haystack, const wchar_t *needle)
{
    if (!haystack || !*haystack)
        return nullptr;
    if (!needle || !*needle)
        return haystack;
    size_t hay_len = wcslen(haystack);
    size_t needle_len = wcslen(needle);
    if (needle_len > hay_len)
        return nullptr;
    for (size_t i = 0; i + needle_len <= hay_len; ++i) {
        size_t k = 0;
        while (k < needle_len && text_fold_ascii(haystack[i + k]) == text_fold_ascii(needle[k]))
            ++k;
        if (k == needle_len)
            return haystack + i;
    }
    return nullptr;
}

wchar_t *text_strip_ampersands(const wchar_t *src, wchar_t *out)
{
    if (!out)
        return nullptr;
    size_t n = 0;
    if (src) {
        for (; *src; ++src) {
            if (*src == L'&')
                continue;
            if (n == TEXT_STRIP_CHARS - 1) {
                out[n] = 0;
                return nullptr;
            }
            out[n++] = *src;
        }
    }
    out[n] = 0;
    return out;
}
