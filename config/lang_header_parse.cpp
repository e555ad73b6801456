// A language file's header lines read from its text: a pure function, without windows.h, which the
// Language dialog, its tests and the fuzz target share.
#include "lang_header.h"

#include <wchar.h>

#include "util_text.h"

static bool starts_with_folded(const wchar_t *text, const wchar_t *lower)
{
    for (; *lower; ++text, ++lower)
        if (text_fold_ascii(*text) != *lower)
            return false;
    return true;
}

int lang_parse_header(const wchar_t *text, wchar_t *desc, size_t capacity)
{
    if (desc && capacity)
        desc[0] = 0;
    bool human = false;
    if (const wchar_t *type = wcsstr(text, L"#TYPE="))
        human = starts_with_folded(wcschr(type, L'=') + 1, L"human");
    const wchar_t *line = wcsstr(text, L"#DESC=");
    if (!line)
        return 0;
    const wchar_t *value = wcschr(line, L'=') + 1;
    size_t len = wcscspn(value, L"\r\n");
    if (desc && capacity) {
        if (len > capacity - 1)
            len = capacity - 1;
        wmemcpy(desc, value, len);
        desc[len] = 0;
    }
    return human ? 1 : -1;
}
