// The lang target: a language file's bytes as the loader reads them (the encoding rule, the
// "#XLAT_BEGIN" block, the table and its indexes) and as Config's Language dialog reads their header.
// Besides the sanitizers it checks what the table promises its lookups.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <wchar.h>
#include <vector>

#include "byte_order.h"
#include "lang_header.h"
#include "xlat_internal.h"
#include "xlat_parse.h"
#include "xlat_table.h"

// The text xlat_read_text_file gives for these bytes. UTF-16 is the bytes themselves on Windows (an
// odd last byte pairs with the zeros after the data); here each pair becomes one wide character. The
// UTF-8 conversion is the system's, not the program's: each byte up to the first zero stands for a
// character, which keeps every ASCII character the parsers look for where it was.
static std::vector<wchar_t> file_text(const uint8_t *data, size_t size)
{
    std::vector<wchar_t> text;
    if (xlat_bytes_are_utf16(data, size)) {
        for (size_t i = 0; i < size; i += 2) {
            const unsigned char pair[2] = {data[i], i + 1 < size ? data[i + 1] : (unsigned char)0};
            text.push_back((wchar_t)le_get16(pair));
        }
    } else {
        for (size_t i = 0; i < size && data[i]; i++)
            text.push_back((wchar_t)data[i]);
    }
    text.push_back(0);
    return text;
}

static void check(bool promise)
{
    if (!promise)
        abort();
}

static xlat_table table; // too large for the stack

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The header as the Language dialog reads it: from the file's first bytes only, into the list's
    // description and into a small one.
    std::vector<wchar_t> head = file_text(data, size < XLAT_HEAD_MAX_BYTES ? size : XLAT_HEAD_MAX_BYTES);
    wchar_t desc[LANG_DESC_LIST_CHARS], small[4];
    const int kind = lang_parse_header(head.data(), desc, LANG_DESC_LIST_CHARS);
    check(kind == lang_parse_header(head.data(), small, 4) && kind == lang_parse_header(head.data(), nullptr, 0));
    check(wcslen(small) <= 3 && wcslen(desc) < LANG_DESC_LIST_CHARS);

    std::vector<wchar_t> text = file_text(data, size);
    std::vector<wchar_t> pool(xlat_pool_chars(wcslen(text.data())), 0);
    xlat_table_clear(table);
    if (!xlat_parse_text(table, text.data(), pool.data(), pool.size()))
        return 0;
    // Every entry lies in the pool with its terminator, the first null key ends the list, and each key
    // is found by both indexes at the first entry of its kind.
    const xlat_table &t = table;
    check(t.count >= 0 && t.count <= XLAT_MAX_ENTRIES && !t.keys[t.count]);
    const wchar_t *end = pool.data() + pool.size();
    for (int i = 0; i < t.count; i++) {
        check(t.keys[i] >= pool.data() && t.values[i] >= pool.data() && t.keys[i] < end && t.values[i] < end);
        const size_t len = wcslen(t.keys[i]);
        check(len == t.key_len[i] && len < XLAT_LINE_CHARS && wcslen(t.values[i]) < XLAT_LINE_CHARS);
        check((int)len <= t.max_key_len);
        if (len == 0)
            continue;
        const int exact = xlat_find_exact(t, t.keys[i], len, xlat_hash(t.keys[i], len, false));
        check(exact >= 0 && exact <= i && wcscmp(t.keys[exact], t.keys[i]) == 0);
        const int nocase = xlat_find_nocase(t, t.keys[i], len, xlat_hash(t.keys[i], len, true), t.keys[i][0]);
        check(nocase >= 0 && nocase <= i && t.keys[nocase][0] == t.keys[i][0] &&
              xlat_equal_folded(t.keys[nocase], t.keys[i], len));
    }
    return 0;
}
