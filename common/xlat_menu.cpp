// Translated menus: every item's text, its submenus at any depth, the accelerator text kept.
#include <windows.h>
#include <string.h>

#include "util_text.h"
#include "xlat_table.h"
#include "xlat_ui.h"

// A literal ampersand is written "&&" in a menu. It stands in for that pair while the mnemonic markers
// are stripped, so "UI Animation && Effects" is looked up, and shown, with its ampersand.
static const wchar_t literal_amp = 0xE026;

// Menus nest a handful of levels; the bound only keeps a menu that contains itself from exhausting the stack.
static const int max_depth = 32;

static void mark_literal_ampersands(wchar_t *s)
{
    wchar_t *w = s;
    for (const wchar_t *r = s; *r; ++r) {
        if (r[0] == L'&' && r[1] == L'&') {
            *w++ = literal_amp;
            ++r;
        } else {
            *w++ = *r;
        }
    }
    *w = 0;
}

// Appends s to out (cap characters, terminator included), writing each '&' as "&&" so that the menu
// shows it; a pair that does not fit is left out whole.
static void append_escaped(wchar_t *out, size_t cap, const wchar_t *s)
{
    size_t pos = wcslen(out);
    for (; *s; ++s) {
        wchar_t c = *s == literal_amp ? L'&' : *s;
        size_t need = c == L'&' ? 2 : 1;
        if (pos + need > cap - 1)
            break;
        out[pos++] = c;
        if (need == 2)
            out[pos++] = L'&';
    }
    out[pos] = 0;
}

static void translate_item(HMENU menu, int pos)
{
    wchar_t raw[XLAT_UI_TITLE_CHARS] = {};
    if (GetMenuStringW(menu, (UINT)pos, raw, 1024, MF_BYPOSITION) <= 0)
        return; // separators, bitmaps and owner-drawn items have no text to translate
    mark_literal_ampersands(raw);
    // A text that text_strip_ampersands had to cut is translated all the same.
    wchar_t bare[XLAT_UI_TITLE_CHARS] = {};
    text_strip_ampersands(raw, bare);
    for (wchar_t *p = bare; *p; ++p)
        if (*p == literal_amp)
            *p = L'&';

    wchar_t accel[XLAT_UI_ACCEL_CHARS] = {};
    if (wchar_t *tab = wcschr(bare, L'\t')) {
        size_t n = wcslen(tab);
        if (n > XLAT_UI_ACCEL_CHARS - 1)
            n = XLAT_UI_ACCEL_CHARS - 1;
        memcpy(accel, tab, n * sizeof(wchar_t));
        *tab = 0;
    }
    // The accelerator text is kept whole; a translation too long for the item gives way to it.
    wchar_t shortcut[2 * XLAT_UI_ACCEL_CHARS] = {};
    append_escaped(shortcut, 2 * XLAT_UI_ACCEL_CHARS, accel);
    size_t reserve = wcslen(shortcut);
    wchar_t tr[XLAT_UI_TITLE_CHARS], result[XLAT_UI_TITLE_CHARS] = {};
    xlat_translate_text(tr, XLAT_UI_TITLE_CHARS, bare);
    append_escaped(result, XLAT_UI_TITLE_CHARS - reserve, tr);
    wcscat(result, shortcut);

    // Only the string is set: replacing the whole item would drop a popup item's submenu and clear its
    // checked and greyed states on Windows.
    MENUITEMINFOW mii = {};
    mii.cbSize = sizeof mii;
    mii.fMask = MIIM_STRING;
    mii.dwTypeData = result;
    SetMenuItemInfoW(menu, (UINT)pos, TRUE, &mii);
}

static void translate_menu(HMENU menu, int depth)
{
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        translate_item(menu, i);
        HMENU sub = GetSubMenu(menu, i);
        if (sub && depth < max_depth)
            translate_menu(sub, depth + 1);
    }
}

int xlat_menu(HMENU menu)
{
    if (!xlat_is_active())
        return -1;
    translate_menu(menu, 0);
    return 1;
}
