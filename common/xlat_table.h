// The language table: reading ".lang" files and the registry choice, and translating phrases and texts.
#pragma once
#include <stddef.h>
#include <stdint.h>

enum {
    XLAT_MAX_ENTRIES = 65535, // the last of the 65,536 pointer slots always stays null
    XLAT_SLOTS = 65536,
    XLAT_PHRASE_CHARS = 1024,  // output of xlat_lookup and xlat_translate_phrase, terminator included
    XLAT_LINE_CHARS = 1024,    // a table line holds at most 1,023 characters; longer lines are cut there
    XLAT_INDEX_SLOTS = 1 << 17 // hash slots per index, at most half full with a full table
};

// Largest file xlat_read_text_file accepts: a full table of 65,536 lines of 1,023 characters with their
// CR LF, in UTF-16, plus 64 KiB for the header (about 128 MiB). Anything larger is no language file.
#define XLAT_FILE_MAX_BYTES ((uint64_t)65536 * 1025 * 2 + 65536)
// The part of a language file that holds its header lines, all that xlat_read_text_head reads.
#define XLAT_HEAD_MAX_BYTES 65536u

struct xlat_index_slot {
    uint32_t hash;
    uint32_t entry; // entry number + 1; 0 marks a free slot
};

// A program's loaded language. pool is a global memory block (GlobalAlloc) holding every trimmed source
// and translation with its terminator; its presence is the sign that a language is loaded. keys[i] and
// values[i] point into it in file order; the first null key ends the list. The two indexes lead from a
// phrase to the first entry that the linear walk of the keys would find (see xlat_lookup).
struct xlat_table {
    wchar_t *pool;
    const wchar_t *keys[XLAT_SLOTS];
    const wchar_t *values[XLAT_SLOTS];
    uint16_t key_len[XLAT_SLOTS];
    int count;
    int max_key_len;
    xlat_index_slot exact[XLAT_INDEX_SLOTS];  // by the key as written
    xlat_index_slot nocase[XLAT_INDEX_SLOTS]; // by the key with A to Z folded and its first character
};

// The program's one table (Develio and Config each hold their own).
extern xlat_table xlat_lang_table;

// Names that are never translated and are always written as here; the list ends with an empty string.
extern const wchar_t *const xlat_protected_names[];

// Reads the default value of HKEY_CLASSES_ROOT\KaldrisDrawKDS.Lang into out (FILE_PATH_CHARS). out is
// emptied first; only a REG_SZ, REG_EXPAND_SZ or REG_MULTI_SZ value (its first string, not expanded) of
// at most 259 characters is taken. Returns out's first character: non-zero when a path was found.
int lang_read_registry_file(wchar_t *out);

// Reads a language file as UTF-16 text: UTF-16LE when at least 4 of its first 256 bytes are zero, UTF-8
// otherwise. Only disk files of at most XLAT_FILE_MAX_BYTES are read. Returns a zero-terminated global
// memory block (caller frees with GlobalFree), or null.
wchar_t *xlat_read_text_file(const wchar_t *path);
// The same for the file's first XLAT_HEAD_MAX_BYTES bytes at most, whatever its size: the header lines
// without the cost of a large file's translations.
wchar_t *xlat_read_text_head(const wchar_t *path);

// Replaces the table by the one of the language file named in the registry. Returns 1 when a table was
// built (an empty one too), else 0 with no language loaded.
int xlat_load();
// The same for a named file.
int xlat_load_file(const wchar_t *path);
// Frees the table; no language is loaded afterwards. Returns 1.
int xlat_unload();
int xlat_is_active();

// Copies the translation of phrase into out (XLAT_PHRASE_CHARS) and returns 1, or returns 0 with out
// untouched. nocase 0 compares exactly; nocase 1 ignores the case of A to Z but only accepts keys whose
// first character is the phrase's first character lower-cased, so capitalised keys match exactly only.
int xlat_lookup(wchar_t *out, const wchar_t *phrase, int nocase);

// Like xlat_lookup, but protected names come back as the list writes them, and after a case-free hit
// the case of the phrase's words is carried over to a translation written all in lower case.
int xlat_translate_phrase(wchar_t *out, const wchar_t *phrase, int nocase);

// Translates src into out (out_chars characters, terminator included) by the longest phrases that start
// at a word and end before a separator. The result is cut to fit out and always terminated. Returns 0
// after translating, -1 without a loaded table (src is then copied unchanged).
int xlat_translate_text(wchar_t *out, size_t out_chars, const wchar_t *src);
