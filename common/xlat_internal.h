// Hashing and index probing shared by the table builder and the lookups; not for use outside xlat_*.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "util_text.h"
#include "xlat_table.h"

// Keys fold by text_fold_ascii (A to Z only), not by the rule of text_equal_nocase: the language file's
// own rule, and the fold must be a per-character step that the running hash of every prefix can take.

// FNV-1a over code units, started from a seed drawn afresh for every loaded table. It is computed front
// to back, so the hash of every prefix of a text falls out of one pass, which is what lets the text
// translator try each cut without hashing again. The seed is what keeps loading linear for any file:
// with FNV's fixed start, keys that share a hash or an index slot can be made at will, and each of them
// would walk the whole chain of the ones before it.
enum : uint32_t { XLAT_HASH_BASIS = 2166136261u, XLAT_HASH_PRIME = 16777619u };
extern uint32_t xlat_hash_seed;
inline uint32_t xlat_hash_step(uint32_t h, wchar_t c)
{
    return (h ^ (uint32_t)c) * XLAT_HASH_PRIME;
}

inline uint32_t xlat_hash(const wchar_t *s, size_t len, bool fold)
{
    uint32_t h = xlat_hash_seed;
    for (size_t i = 0; i < len; ++i)
        h = xlat_hash_step(h, fold ? text_fold_ascii(s[i]) : s[i]);
    return h;
}

// The hash's bits mixed through a full avalanche, so that hashes that differ anywhere spread over
// all slots; the top 17 bits pick the slot.
inline uint32_t xlat_slot_of(uint32_t hash)
{
    hash ^= hash >> 16;
    hash *= 0x85EBCA6Bu;
    hash ^= hash >> 13;
    hash *= 0xC2B2AE35u;
    hash ^= hash >> 16;
    return hash >> (32 - 17);
}

// Whether a[0..len) and b[0..len) are equal with A to Z folded.
bool xlat_equal_folded(const wchar_t *a, const wchar_t *b, size_t len);

// Entry number of the first key equal to s[0..len), or -1.
int xlat_find_exact(const xlat_table &t, const wchar_t *s, size_t len, uint32_t hash);
// Entry number of the first key that begins with `first` and equals s[0..len) with A to Z folded, or -1.
int xlat_find_nocase(const xlat_table &t, const wchar_t *s, size_t len, uint32_t fold_hash, wchar_t first);

// xlat_lookup and xlat_translate_phrase for a phrase whose length and two hashes are known; the phrase is
// still terminated at len (the case carry-over walks it).
int xlat_lookup_len(wchar_t *out, const wchar_t *phrase, size_t len, uint32_t hash, uint32_t fold_hash, int nocase);
int xlat_translate_phrase_len(wchar_t *out, const wchar_t *phrase, size_t len, uint32_t hash, uint32_t fold_hash,
                              int nocase);
