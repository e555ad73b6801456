// Translating a whole text: the longest known phrase at each word, cut back at separators.
#include <string.h>
#include <wchar.h>
#include <wctype.h>

#include "xlat_internal.h"
#include "xlat_table.h"

static bool is_separator(wchar_t c)
{
    return c != 0 && c < 128 && wcschr(L" .,\r\n\t:;/\\|*?!=", c) != nullptr;
}

// Output that never passes its capacity: once full, further text is dropped and the text is cut.
struct text_writer {
    wchar_t *out;
    size_t cap;
    size_t pos;
    bool full;
};

static void put(text_writer &w, const wchar_t *s, size_t n)
{
    if (w.full)
        return;
    size_t room = w.cap - 1 - w.pos;
    if (n > room) {
        n = room;
        w.full = true;
    }
    memcpy(w.out + w.pos, s, n * sizeof(wchar_t));
    w.pos += n;
}

static void finish(text_writer &w)
{
    // A cut never leaves half of a surrogate pair behind.
    if (w.full && w.pos > 0 && w.out[w.pos - 1] >= 0xD800 && w.out[w.pos - 1] <= 0xDBFF)
        --w.pos;
    w.out[w.pos] = 0;
}

static size_t longest_protected_name()
{
    size_t longest = 0;
    for (const wchar_t *const *n = xlat_protected_names; (*n)[0]; ++n)
        if (wcslen(*n) > longest)
            longest = wcslen(*n);
    return longest;
}

struct cut_point {
    size_t len;
    uint32_t hash, fold_hash;
};

int xlat_translate_text(wchar_t *out, size_t out_chars, const wchar_t *src)
{
    int active = xlat_is_active();
    if (!out || out_chars == 0)
        return active ? 0 : -1;
    text_writer w = {out, out_chars, 0, false};
    if (!src) {
        out[0] = 0;
        return active ? 0 : -1;
    }
    if (!active) {
        put(w, src, wcslen(src));
        finish(w);
        return -1;
    }

    // No key or protected name is longer than `limit`, so longer candidates are cut without a lookup. The
    // few names are measured on each call rather than kept in a guarded static: the fault report is
    // translated here, and a fault met during that static's first setting would wait on its lock.
    const size_t protected_len = longest_protected_name();
    size_t limit = (size_t)xlat_lang_table.max_key_len;
    if (limit < protected_len)
        limit = protected_len;
    const size_t most = XLAT_PHRASE_CHARS - 1; // a candidate holds at most 1,023 characters

    wchar_t cand[XLAT_PHRASE_CHARS], tr[XLAT_PHRASE_CHARS];
    cut_point cuts[XLAT_PHRASE_CHARS];
    const wchar_t *s = src;
    while (*s && !w.full) {
        const wchar_t *gap = s;
        while (*s && !iswalpha(*s))
            ++s;
        put(w, gap, (size_t)(s - gap));
        if (!*s)
            break;

        // One pass gives the hashes of every cut: the text before each separator, and the whole
        // candidate when it ends within reach.
        size_t k = 0, ncuts = 0;
        uint32_t h = xlat_hash_seed, hf = xlat_hash_seed;
        while (k < most && k <= limit && s[k]) {
            if (is_separator(s[k]))
                cuts[ncuts++] = {k, h, hf};
            cand[k] = s[k];
            h = xlat_hash_step(h, s[k]);
            hf = xlat_hash_step(hf, text_fold_ascii(s[k]));
            ++k;
        }
        if ((k == most || !s[k]) && k <= limit)
            cuts[ncuts++] = {k, h, hf};

        bool hit = false;
        for (size_t i = ncuts; i-- > 0 && !hit;) {
            const cut_point &c = cuts[i];
            cand[c.len] = 0; // later tries are shorter, so the characters they need stay in place
            if (xlat_translate_phrase_len(tr, cand, c.len, c.hash, c.fold_hash, 0) ||
                xlat_translate_phrase_len(tr, cand, c.len, c.hash, c.fold_hash, 1)) {
                put(w, tr, wcslen(tr));
                s += c.len;
                hit = true;
            }
        }
        if (hit)
            continue;
        // Nothing matched: the candidate cut back to its first separator goes out as it is.
        size_t first = 0;
        while (first < most && s[first] && !is_separator(s[first]))
            ++first;
        put(w, s, first);
        s += first;
    }
    finish(w);
    return 0;
}
