// Loading the language table from the file named in the registry or given, and unloading it.
#define _CRT_RAND_S // rand_s: the system's random numbers
#include <stdlib.h>
#include <windows.h>
#include <wchar.h>

#include "util_time.h"

#include "file_util.h"
#include "util_text.h"
#include "xlat_internal.h"
#include "xlat_parse.h"
#include "xlat_table.h"

xlat_table xlat_lang_table;

// A seed no file can be made for in advance. Should the system give no random number, the counter and
// the clock still differ between runs.
static uint32_t xlat_new_seed()
{
    unsigned int r = 0;
    if (rand_s(&r) != 0) {
        uint64_t c = time_now();
        r = (uint32_t)c ^ (uint32_t)(c >> 32) ^ GetCurrentProcessId() * 2654435761u;
    }
    return XLAT_HASH_BASIS ^ (uint32_t)r;
}

int xlat_unload()
{
    xlat_table &t = xlat_lang_table;
    if (t.pool)
        GlobalFree(t.pool);
    t.pool = nullptr;
    xlat_table_clear(t);
    return 1;
}

int xlat_is_active()
{
    return xlat_lang_table.pool != nullptr;
}

int xlat_load_file(const wchar_t *path)
{
    xlat_unload();
    wchar_t *text = xlat_read_text_file(path);
    if (!text)
        return 0;
    size_t pool_chars = xlat_pool_chars(wcslen(text));
    wchar_t *pool = static_cast<wchar_t *>(GlobalAlloc(GPTR, pool_chars * sizeof(wchar_t)));
    xlat_hash_seed = xlat_new_seed();
    int loaded = pool && xlat_parse_text(xlat_lang_table, text, pool, pool_chars);
    if (!loaded && pool)
        GlobalFree(pool);
    GlobalFree(text);
    return loaded;
}

int xlat_load()
{
    xlat_unload();
    wchar_t path[FILE_PATH_CHARS];
    if (!lang_read_registry_file(path))
        return 0;
    return xlat_load_file(path);
}
