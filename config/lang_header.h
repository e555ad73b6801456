// Language files as Config's Language dialog sees them: the header's kind and description, and where an
// installed file goes.
#pragma once
#include <stddef.h>

enum { LANG_DESC_LIST_CHARS = 512, LANG_ITEM_HEIGHT = 64 };

// Reads the "#TYPE=" and "#DESC=" lines of the language file at path from its first XLAT_HEAD_MAX_BYTES
// bytes: 1 for a human translation, -1 for a machine translation, 0 when the file cannot be read or has no
// description there. The description (up to the line's end) goes to desc, cut to capacity - 1 characters;
// desc is empty on 0.
int lang_read_header(const wchar_t *path, wchar_t *desc, size_t capacity);

// The same over the file's text (zero-terminated UTF-16, as xlat_read_text_head gives it): the kind from
// the first "#TYPE=", whose value is compared with "human" over 5 characters ignoring the case of A to Z,
// and the description from the first "#DESC=". desc may be null or capacity 0 (the kind alone).
int lang_parse_header(const wchar_t *text, wchar_t *desc, size_t capacity);

// The name part of source after its last separator of either kind.
const wchar_t *lang_name_part(const wchar_t *source);
// Where a language file installed from source goes: folder joined with its name part, into out (FILE_PATH_CHARS
// characters). 0 when the name is empty, "." or "..", or the joined path does not fit.
int lang_install_target(const wchar_t *source, const wchar_t *folder, wchar_t *out);
