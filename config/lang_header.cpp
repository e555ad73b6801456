// Language file headers and the target of an installed language file.
#include "lang_header.h"

#include <windows.h>
#include <wchar.h>

#include "cfg_files.h"
#include "xlat_table.h"

int lang_read_header(const wchar_t *path, wchar_t *desc, size_t capacity)
{
    if (desc && capacity)
        desc[0] = 0;
    // The header lines stand at the top: a large file's translations are never read for them.
    wchar_t *text = xlat_read_text_head(path);
    if (!text)
        return 0;
    const int result = lang_parse_header(text, desc, capacity);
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
