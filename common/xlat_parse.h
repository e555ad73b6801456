// The language file's bytes and text as the loader reads them: the encoding rule and the table built
// from the "#XLAT_BEGIN" block. Pure functions over a buffer, without windows.h: Develio, Config, their
// tests and the fuzz target run the same code.
#pragma once
#include <stddef.h>

struct xlat_table;

// Bytes a file's encoding is judged by: its first ones, all of a shorter file.
enum { XLAT_PROBE_BYTES = 256 };

// True when the file's bytes are UTF-16 little-endian: at least 4 zero bytes among its first
// XLAT_PROBE_BYTES; otherwise they are UTF-8.
bool xlat_bytes_are_utf16(const unsigned char *bytes, size_t size);

// Characters of the pool a text of text_chars characters needs: every source and translation with its
// terminator fits, since each is a part of one line and a line's break makes room for the terminators.
inline size_t xlat_pool_chars(size_t text_chars)
{
    return text_chars + 2;
}

// Builds t from text (zero-terminated; its lines are cut in place) into pool (pool_chars characters,
// zero-filled), which t then points into; t must be empty (xlat_table_clear). Returns 0 when the text
// holds no "#XLAT_BEGIN" followed by a line feed, leaving t empty; otherwise 1 with the block's entries
// (an empty table too), the lookup indexes built with the current xlat_hash_seed, and t.pool set to
// pool (its presence says a language is loaded; the caller still owns and frees it).
int xlat_parse_text(xlat_table &t, wchar_t *text, wchar_t *pool, size_t pool_chars);

// Empties t's entries and indexes; the pool is left to the caller.
void xlat_table_clear(xlat_table &t);
