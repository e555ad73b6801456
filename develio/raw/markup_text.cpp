// The Mark-up text of a metadata block, between the block's UTF-8 and the window's UTF-16.
#include "markup_text.h"
#include <stdint.h>
#include <string.h>
#include "meta_block.h"
#include "util_text.h"

// UTF-8 of a whole window text: at most three bytes per UTF-16 unit (a surrogate pair gives four
// bytes for two units), plus the terminator.
enum { MARKUP_UTF8_BYTES = (MARKUP_TEXT_CHARS - 1) * 3 + 1 };
static char markup_utf8[MARKUP_UTF8_BYTES];

size_t markup_utf8_fit(const char *s, size_t len, size_t max)
{
    if (len <= max)
        return len;
    // s[n] is the first byte left out; while it continues a sequence, that sequence started
    // inside the kept part and goes too.
    size_t n = max;
    while (n > 0 && ((uint8_t)s[n] & 0xC0) == 0x80)
        n--;
    return n;
}

static int markup_find(HGLOBAL block, meta_ref *ref)
{
    memset(ref, 0, sizeof(*ref));
    ref->tag = META_TAG_MARK;
    ref->block = block;
    return meta_block_find(ref);
}

int markup_text_load(HGLOBAL block, wchar_t *out)
{
    meta_ref ref;
    if (!markup_find(block, &ref))
        return 0;
    const char *data = (const char *)ref.data;
    size_t len = 0;
    while (len < ref.size && data[len])
        len++;
    // A text of at most MARKUP_TEXT_CHARS - 1 bytes decodes to as many UTF-16 units or fewer, so
    // the window's buffer always holds it.
    len = markup_utf8_fit(data, len, MARKUP_TEXT_CHARS - 1);
    memcpy(markup_utf8, data, len);
    markup_utf8[len] = 0;
    text_utf8_to_wide(out, MARKUP_TEXT_CHARS, markup_utf8);
    return 1;
}

markup_store_result markup_text_store(HGLOBAL block, const wchar_t *text)
{
    meta_ref ref;
    if (!markup_find(block, &ref) || ref.size == 0)
        return MARKUP_NOT_STORED;
    size_t chars = text ? wcsnlen(text, MARKUP_TEXT_CHARS) : 0;
    if (chars >= MARKUP_TEXT_CHARS)
        return MARKUP_NOT_STORED;
    size_t len = chars ? (size_t)text_wide_to_utf8(markup_utf8, sizeof(markup_utf8), text) : 0;
    if (chars && !len)
        return MARKUP_NOT_STORED; // the block keeps its text
    memset(ref.data, 0, ref.size);
    size_t n = markup_utf8_fit(markup_utf8, len, ref.size - 1);
    memcpy(ref.data, markup_utf8, n);
    return n == len ? MARKUP_STORED : MARKUP_CUT;
}
