// The language file's encoding rule and the table built from its "#XLAT_BEGIN" block.
#include "xlat_parse.h"

#include <string.h>
#include <wchar.h>

#include "util_text.h"
#include "xlat_internal.h"
#include "xlat_table.h"

uint32_t xlat_hash_seed = XLAT_HASH_BASIS;

bool xlat_bytes_are_utf16(const unsigned char *bytes, size_t size)
{
    size_t probe = size < (size_t)XLAT_PROBE_BYTES ? size : (size_t)XLAT_PROBE_BYTES, zeros = 0;
    for (size_t i = 0; i < probe; ++i)
        zeros += bytes[i] == 0;
    return zeros >= 4;
}

void xlat_table_clear(xlat_table &t)
{
    if (t.count > 0 || t.keys[0]) {
        memset(t.keys, 0, sizeof t.keys);
        memset(t.values, 0, sizeof t.values);
        memset(t.key_len, 0, sizeof t.key_len);
        memset(t.exact, 0, sizeof t.exact);
        memset(t.nocase, 0, sizeof t.nocase);
    }
    t.count = 0;
    t.max_key_len = 0;
}

static bool is_ascii_letter(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

// Splits one line (at most XLAT_LINE_CHARS - 1 characters, changed in place) into its trimmed source and
// translation. Leading '=' are skipped; the source ends at the first '='; the translation follows that
// run of '=' up to the next '='. False when the line does not give both parts.
static bool split_line(wchar_t *line, wchar_t **src, wchar_t **dst)
{
    while (*line == L'=')
        ++line;
    wchar_t *eq = wcschr(line, L'=');
    if (!eq)
        return false;
    wchar_t *tr = eq;
    while (*tr == L'=')
        ++tr;
    if (!*tr)
        return false;
    *eq = 0;
    if (wchar_t *end = wcschr(tr, L'='))
        *end = 0;
    *src = text_trim_set(line, L" \t\r\n");
    *dst = text_trim_set(tr, L" \t\r\n");
    return true;
}

bool xlat_equal_folded(const wchar_t *a, const wchar_t *b, size_t len)
{
    for (size_t i = 0; i < len; ++i)
        if (text_fold_ascii(a[i]) != text_fold_ascii(b[i]))
            return false;
    return true;
}

int xlat_find_exact(const xlat_table &t, const wchar_t *s, size_t len, uint32_t hash)
{
    for (uint32_t i = xlat_slot_of(hash); t.exact[i].entry; i = (i + 1) & (XLAT_INDEX_SLOTS - 1)) {
        const xlat_index_slot &slot = t.exact[i];
        int e = (int)slot.entry - 1;
        if (slot.hash == hash && t.key_len[e] == len && memcmp(t.keys[e], s, len * sizeof(wchar_t)) == 0)
            return e;
    }
    return -1;
}

int xlat_find_nocase(const xlat_table &t, const wchar_t *s, size_t len, uint32_t fold_hash, wchar_t first)
{
    for (uint32_t i = xlat_slot_of(fold_hash); t.nocase[i].entry; i = (i + 1) & (XLAT_INDEX_SLOTS - 1)) {
        const xlat_index_slot &slot = t.nocase[i];
        int e = (int)slot.entry - 1;
        if (slot.hash == fold_hash && t.key_len[e] == len && t.keys[e][0] == first && xlat_equal_folded(t.keys[e], s, len))
            return e;
    }
    return -1;
}

static void index_insert(xlat_index_slot *slots, uint32_t hash, int entry)
{
    uint32_t i = xlat_slot_of(hash);
    while (slots[i].entry)
        i = (i + 1) & (XLAT_INDEX_SLOTS - 1);
    slots[i].hash = hash;
    slots[i].entry = (uint32_t)entry + 1;
}

// Both indexes keep only the first entry of each key, which is the one the linear walk would meet first.
static void build_indexes(xlat_table &t)
{
    for (int i = 0; i < t.count; ++i) {
        const wchar_t *k = t.keys[i];
        int len = t.key_len[i];
        if (len > t.max_key_len)
            t.max_key_len = len;
        if (len == 0)
            continue; // an empty phrase is never looked up
        uint32_t h = xlat_hash(k, len, false);
        if (xlat_find_exact(t, k, len, h) < 0)
            index_insert(t.exact, h, i);
        uint32_t hf = xlat_hash(k, len, true);
        if (xlat_find_nocase(t, k, len, hf, k[0]) < 0)
            index_insert(t.nocase, hf, i);
    }
}

// Appends s with its terminator to the pool; the pool was sized from the whole text, so it always fits,
// but the bound is checked rather than trusted.
static const wchar_t *pool_add(wchar_t *pool, size_t cap, size_t &used, const wchar_t *s, size_t len)
{
    if (used + len + 1 > cap)
        return nullptr;
    wchar_t *at = pool + used;
    memcpy(at, s, len * sizeof(wchar_t));
    at[len] = 0;
    used += len + 1;
    return at;
}

static void parse_block(xlat_table &t, wchar_t *p, size_t pool_cap)
{
    size_t used = 0;
    while (*p && !is_ascii_letter(*p))
        ++p;
    while (*p && t.count < XLAT_MAX_ENTRIES) {
        wchar_t *end = p;
        while (*end && *end != L'\r' && *end != L'\n')
            ++end;
        wchar_t *next = end;
        while (*next == L'\r' || *next == L'\n')
            ++next;
        *end = 0;
        if (end == p) {
            p = next;
            continue;
        }
        if (wcsstr(p, L"#XLAT_END"))
            break;
        wchar_t line[XLAT_LINE_CHARS];
        size_t len = (size_t)(end - p);
        if (len > XLAT_LINE_CHARS - 1)
            len = XLAT_LINE_CHARS - 1;
        memcpy(line, p, len * sizeof(wchar_t));
        line[len] = 0;
        wchar_t *src, *dst;
        if (!split_line(line, &src, &dst))
            break;
        size_t slen = wcslen(src), dlen = wcslen(dst);
        const wchar_t *k = pool_add(t.pool, pool_cap, used, src, slen);
        const wchar_t *v = k ? pool_add(t.pool, pool_cap, used, dst, dlen) : nullptr;
        if (!v)
            break;
        t.keys[t.count] = k;
        t.values[t.count] = v;
        t.key_len[t.count] = (uint16_t)slen;
        ++t.count;
        p = next;
    }
}

int xlat_parse_text(xlat_table &t, wchar_t *text, wchar_t *pool, size_t pool_chars)
{
    wchar_t *begin = wcsstr(text, L"#XLAT_BEGIN");
    wchar_t *lf = begin ? wcschr(begin, L'\n') : nullptr;
    if (!lf)
        return 0;
    t.pool = pool;
    parse_block(t, lf, pool_chars);
    build_indexes(t);
    return 1;
}
