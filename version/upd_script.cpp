// The update definition script: looking up its keys, reading its numbers, comparing the version.
#include "upd_script.h"

#include <stdlib.h>
#include <string.h>

upd_script_info upd_script;

char *upd_script_value(const char *key, const char *script, char *out)
{
    out[0] = 0;
    char pattern[64];
    size_t klen = strlen(key);
    if (klen + 2 > sizeof pattern)
        return nullptr;
    memcpy(pattern, key, klen);
    pattern[klen] = '=';
    pattern[klen + 1] = 0;
    // The first match anywhere wins, even inside another line.
    const char *at = strstr(script, pattern);
    if (!at)
        return nullptr;
    at += klen + 1;
    size_t n = 0;
    while (n < UPD_VALUE_CHARS - 1 && at[n] && at[n] != '\r' && at[n] != '\n') {
        out[n] = at[n];
        ++n;
    }
    out[n] = 0;
    return out;
}

static int upd_is_space(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

static int upd_is_digit(char c)
{
    return c >= '0' && c <= '9';
}

double upd_parse_number(const char *text)
{
    // The longest prefix of the form [sign] digits [. digits] [e [sign] digits] is cut out and handed to
    // strtod, so what counts as a number does not depend on the runtime (no hexadecimal, no "inf") and the
    // decimal point is always '.'.
    const char *p = text;
    while (upd_is_space(*p))
        ++p;
    const char *start = p;
    if (*p == '+' || *p == '-')
        ++p;
    int digits = 0;
    while (upd_is_digit(*p)) {
        ++p;
        ++digits;
    }
    if (*p == '.') {
        ++p;
        while (upd_is_digit(*p)) {
            ++p;
            ++digits;
        }
    }
    if (!digits)
        return 0.0;
    if (*p == 'e' || *p == 'E') {
        const char *q = p + 1;
        if (*q == '+' || *q == '-')
            ++q;
        if (upd_is_digit(*q)) {
            while (upd_is_digit(*q))
                ++q;
            p = q;
        }
    }
    char number[UPD_VALUE_CHARS];
    size_t n = (size_t)(p - start);
    if (n >= sizeof number)
        n = sizeof number - 1; // values are at most 259 characters, so this never cuts
    memcpy(number, start, n);
    number[n] = 0;
    return strtod(number, nullptr);
}

int upd_parse_int(const char *text)
{
    const char *p = text;
    while (upd_is_space(*p))
        ++p;
    int negative = 0;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    // Accumulated in 64 bits and saturated: only zero against non-zero is ever read.
    long long value = 0;
    while (upd_is_digit(*p)) {
        if (value < 0x7FFFFFFF)
            value = value * 10 + (*p - '0');
        ++p;
    }
    if (value > 0x7FFFFFFF)
        value = 0x7FFFFFFF;
    return (int)(negative ? -value : value);
}

static void upd_widen(const char *value, wchar_t *out)
{
    // Byte for byte: each byte becomes the character of the same code.
    size_t n = 0;
    while (n < UPD_VALUE_CHARS - 1 && value[n]) {
        out[n] = (wchar_t)(unsigned char)value[n];
        ++n;
    }
    out[n] = 0;
}

int upd_script_parse(const char *script, upd_script_info *info)
{
    char value[UPD_VALUE_CHARS];
    int misses = 0;
    if (upd_script_value("this", script, value))
        info->this_version = upd_parse_number(value);
    else
        ++misses;
    if (upd_script_value("last", script, value))
        info->last = upd_parse_number(value);
    else
        ++misses;
    if (upd_script_value("beta", script, value))
        info->beta = upd_parse_int(value) != 0;
    else
        ++misses;
    if (upd_script_value("file", script, value))
        upd_widen(value, info->file);
    else
        ++misses;
    if (upd_script_value("info", script, value))
        upd_widen(value, info->info);
    else
        ++misses;
    return misses;
}

int upd_is_newer(double published)
{
    return published > UPD_OWN_VERSION;
}
