// The translator between the programs and the places where Windows shows text: message boxes, drawn
// text, window and control texts, and menus. Without a loaded language they show the English text.
#pragma once
#include <windows.h>

// Working buffer sizes, terminator included.
enum {
    XLAT_UI_TEXT_CHARS = 4098,  // message text, drawn text, window text
    XLAT_UI_TITLE_CHARS = 1026, // message box title, menu item
    XLAT_UI_ACCEL_CHARS = 256   // the accelerator part of a menu item (after its TAB)
};

// A message box (through wnd_message_box) with the text and title translated. With a language loaded, an empty title or
// text shows nothing and gives 0.
int xlat_message_box(HWND owner, UINT flags, const wchar_t *title, const wchar_t *text);

// DrawTextW(dc, translated text, -1, rect, format). With a language loaded, an empty text draws nothing
// and gives 0. DT_MODIFYSTRING is never passed on: the caller's text is not the system's to change.
int xlat_draw_text(HDC dc, RECT *rect, const wchar_t *text, UINT format);

// Translates one window's text in place; a text longer than 4,095 characters is left alone. Returns
// lparam with bit 0 set, so an EnumChildWindows walk always goes on. Callers using it on a single window
// test xlat_is_active first.
BOOL CALLBACK xlat_window_text_cb(HWND window, LPARAM lparam);

// Translates a window's title and the texts of all its descendants. 1, or -1 without a language.
int xlat_dialog(HWND window);

// Translates every item of a menu and its submenus; ampersand mnemonics are removed, the accelerator
// text after a TAB is kept, and identifiers, states and submenus stay. 1, or -1 without a language.
int xlat_menu(HMENU menu);
