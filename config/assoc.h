// File associations: the table of the suite's file types and the registry entries that make one.
#pragma once
#include <windows.h>

enum {
    ASSOC_ROWS = 53,         // rows of assoc_table before its empty end row
    ASSOC_FIELD_CHARS = 128, // one field of a row, terminator included
    ASSOC_ITEM_CHARS = 260,  // a list item: the row and its index
};

// The 53 rows and an empty end row; each row "extension|description|program|switches".
extern const wchar_t *const assoc_table[ASSOC_ROWS + 1];
// One int per row: 1 associate, 0 remove. The pvx row is always 1.
extern int assoc_selected[ASSOC_ROWS];

// The shell extension's CLSID, written into the thumbnail and info-tip handler keys.
extern const wchar_t ASSOC_SHX_CLSID[];

// A row or a list item split at '|': extension, description, program, switches, and (for list items)
// the row index after a fifth '|' (-1 when absent or not a number).
struct assoc_row {
    wchar_t ext[ASSOC_FIELD_CHARS];
    wchar_t desc[ASSOC_FIELD_CHARS];
    wchar_t program[ASSOC_FIELD_CHARS];
    wchar_t switches[ASSOC_FIELD_CHARS];
    int index;
};
// 1 when text has at least the four fields (each cut to fit); 0 otherwise.
int assoc_split_row(const wchar_t *text, assoc_row *row);

// The icon number that the switch field selects (104, 105, 106, 113, 114, 116, or 0: the file is its
// own icon).
int assoc_icon_number(const wchar_t *switches);
// 1 when the switch field asks for the shell extension's handlers ("thumb", case ignored).
int assoc_has_thumb(const wchar_t *switches);
// 1 when the extension is the suite's own ".pvx" (case ignored).
int assoc_is_pvx(const wchar_t *ext);

// The full path of one of the suite's programs in Config's folder, into out (FILE_PATH_CHARS).
int assoc_program_path(const wchar_t *file, wchar_t *out);

// ProgID\shell\verb = text and its command: the program's path and "%1", both quoted, then the switches.
int assoc_write_verb(const wchar_t *file, const wchar_t *progid, const wchar_t *verb, const wchar_t *text,
                     const wchar_t *switches);

// Associates the extension (lower-cased in a copy) with the suite, saving the extension's previous
// default whole, with its type, unless the suite's handler is already in place. 1.
int assoc_register_ext(const wchar_t *program, const wchar_t *ext, const wchar_t *desc, int icon, int thumb);
// Removes the suite's association. While the extension still points at the suite, the saved previous
// default is put back exactly (or the suite's default deleted); a handler another program set since stays,
// and the saved one is dropped. 1.
int assoc_unregister_ext(const wchar_t *ext);
// 1 when the extension's default value is exactly one of the suite's ProgIDs (case ignored).
int assoc_is_registered(const wchar_t *ext);
// Removes every association of the table. 1.
int assoc_unregister_all();
// Registers the selected rows and removes the others, in table order (the pvx row always registered).
void assoc_apply_selection();

// The dialog's ticks when it opens: the registered rows (and the pvx row), or every row when none is
// registered or param is "-default" or "-silent". Returns 1 when some row was registered.
int assoc_init_selection(LPARAM param);
// Ticks every row (on) or every row but the pvx row (off).
void assoc_select_all(int on);
// Toggles the row of a list item ("...|row"). The pvx row stays ticked with a warning beep (0).
// 1 when a row changed.
int assoc_toggle_item(const wchar_t *item_text);
