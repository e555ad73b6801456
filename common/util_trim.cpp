// Trimming texts at both ends: plain loops, no system call, so the language-file parser that uses them
// also builds natively for its fuzz target.
#include <string.h>
#include <wchar.h>

#include "util_text.h"

char *text_trim_ascii(char *s)
{
    if (!s)
        return s;
    size_t lead = strspn(s, " \t\r\n");
    size_t len = strlen(s);
    if (lead == len) {
        s[0] = 0;
        return s;
    }
    if (lead)
        memmove(s, s + lead, len - lead + 1);
    len -= lead;
    while (len > 0 && strchr(" \t\r\n", s[len - 1]))
        s[--len] = 0;
    return s;
}

static bool text_in_set(wchar_t c, const wchar_t *set)
{
    for (; *set; ++set)
        if (*set == c)
            return true;
    return false;
}

wchar_t *text_trim_set(wchar_t *s, const wchar_t *set)
{
    if (!s || !set || !*set)
        return s;
    size_t len = wcslen(s);
    size_t lead = 0;
    while (lead < len && text_in_set(s[lead], set))
        ++lead;
    if (lead == len) {
        s[0] = 0;
        return s;
    }
    if (lead)
        memmove(s, s + lead, (len - lead + 1) * sizeof(wchar_t));
    len -= lead;
    while (len > 0 && text_in_set(s[len - 1], set))
        s[--len] = 0;
    return s;
}
