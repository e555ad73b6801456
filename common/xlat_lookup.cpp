// Finding one phrase in the language table: exact and case-free lookup, protected names, case carry-over.
#include <string.h>
#include <wctype.h>

#include "fault_guard.h"
#include "xlat_internal.h"
#include "xlat_table.h"

static_assert(XLAT_INDEX_SLOTS == 1 << 17, "xlat_slot_of yields 17 bits");

const wchar_t *const xlat_protected_names[] = {
    L"Kaldris Draw KDS",
    L"Kaldris Draw KDS Easel",
    L"Kaldris Draw KDS Transmute",
    L"Kaldris Draw KDS Develio",
    L"Kaldris Draw KDS Lightbox",
    L"PVX",
    L"OvRa",
    L"Arlo Venn",
    L"Orvane Labs",
    L"",
};

static void copy_bounded(wchar_t *out, size_t cap, const wchar_t *s)
{
    size_t i = 0;
    for (; i + 1 < cap && s[i]; ++i)
        out[i] = s[i];
    out[i] = 0;
}

int xlat_lookup_len(wchar_t *out, const wchar_t *phrase, size_t len, uint32_t hash, uint32_t fold_hash, int nocase)
{
    const xlat_table &t = xlat_lang_table;
    if (len == 0 || !t.pool || t.count == 0 || (int)len > t.max_key_len)
        return 0;
    // The key's first character must be the phrase's lower-cased first character as stored, so a key
    // written with a capital only ever matches exactly.
    int e = nocase ? xlat_find_nocase(t, phrase, len, fold_hash, text_fold_ascii(phrase[0]))
                   : xlat_find_exact(t, phrase, len, hash);
    if (e < 0)
        return 0;
    copy_bounded(out, XLAT_PHRASE_CHARS, t.values[e]);
    return 1;
}

int xlat_lookup(wchar_t *out, const wchar_t *phrase, int nocase)
{
    if (!phrase)
        return 0;
    size_t len = wcslen(phrase);
    return xlat_lookup_len(out, phrase, len, xlat_hash(phrase, len, false), xlat_hash(phrase, len, true), nocase);
}

static const wchar_t *protected_name(const wchar_t *phrase, size_t len)
{
    for (const wchar_t *const *n = xlat_protected_names; (*n)[0]; ++n)
        if (wcslen(*n) == len && xlat_equal_folded(*n, phrase, len))
            return *n;
    return nullptr;
}

static bool has_upper(const wchar_t *s)
{
    for (; *s; ++s)
        if (iswupper(*s))
            return true;
    return false;
}

struct case_carry_args {
    const wchar_t *phrase;
    wchar_t *out;
};

// Pairs the letter runs of the phrase with those of the translation and gives each translation word the
// pattern of its phrase word: Capitalised, ALL CAPITALS, or left as it is.
static void carry_case(void *arg)
{
    const case_carry_args *a = static_cast<const case_carry_args *>(arg);
    const wchar_t *p = a->phrase;
    wchar_t *t = a->out;
    while (*p && *t) {
        bool capitalised = iswupper(p[0]) && iswlower(p[1]);
        bool all_caps = iswupper(p[0]) && iswupper(p[1]);
        while (iswalpha(*p))
            ++p;
        while (*p && !iswalpha(*p))
            ++p;
        if (capitalised) {
            *t = (wchar_t)towupper(*t);
            while (iswalpha(*t))
                ++t;
        } else if (all_caps) {
            for (; iswalpha(*t); ++t)
                *t = (wchar_t)towupper(*t);
        } else {
            while (iswalpha(*t))
                ++t;
        }
        while (*t && !iswalpha(*t))
            ++t;
    }
}

int xlat_translate_phrase_len(wchar_t *out, const wchar_t *phrase, size_t len, uint32_t hash, uint32_t fold_hash,
                              int nocase)
{
    if (const wchar_t *name = protected_name(phrase, len)) {
        copy_bounded(out, XLAT_PHRASE_CHARS, name);
        return 1;
    }
    if (!xlat_lookup_len(out, phrase, len, hash, fold_hash, nocase))
        return 0;
    if (!nocase || has_upper(out))
        return 1;
    // The phrase must end at len for the pairing; callers hand a terminated phrase.
    case_carry_args args = {phrase, out};
    fault_call_guarded(carry_case, &args, nullptr);
    return 1;
}

int xlat_translate_phrase(wchar_t *out, const wchar_t *phrase, int nocase)
{
    if (!phrase)
        return 0;
    size_t len = wcslen(phrase);
    return xlat_translate_phrase_len(out, phrase, len, xlat_hash(phrase, len, false), xlat_hash(phrase, len, true),
                                     nocase);
}
