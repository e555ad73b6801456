// Language file headers and the target of an installed language file.
#include "lang_header.h"

#include <windows.h>
#include <wchar.h>

#include "cfg_files.h"
#include "xlat_table.h"
#include "util_text.h"

int lang_read_header(const wchar_t *path, wchar_t *desc, size_t capacity)
{
    if (desc && capacity)
        desc[0] = 0;
    // The header lines stand at the top: a large file's translations are never read for them.
    wchar_t *text = xlat_read_text_head(path);
    if (!text)
        return 0;
    bool human = false;
    if (const wchar_t *type = wcsstr(text, L"#TYPE="))
        human = text_starts_nocase(wcschr(type, L'=') + 1, L"human");
    int result = 0;
    if (const wchar_t *line = wcsstr(text, L"#DESC=")) {
        const wchar_t *value = wcschr(line, L'=') + 1;
        size_t len = wcscspn(value, L"\r\n");
        if (desc && capacity) {
            if (len > capacity - 1)
                len = capacity - 1;
            wmemcpy(desc, value, len);
            desc[len] = 0;
        }
        result = human ? 1 : -1;
    }
    GlobalFree(text);
    return result;
}

const wchar_t *lang_name_part(const wchar_t *source)
{
    const wchar_t *name = source;
    for (const wchar_t *p = source; *p; ++p)
        if (*p == L'\\' || *p == L'/')
            name = p + 1;
    return name;
}

int lang_install_target(const wchar_t *source, const wchar_t *folder, wchar_t *out)
{
    out[0] = 0;
    return cfg_join_name(folder, lang_name_part(source), out) ? 1 : 0;
}
