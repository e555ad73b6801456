// The one-line input dialog and its use for the custom zoom level (View > Zoom > Custom ...).
#pragma once
#include <windows.h>

enum { INPUT_TEXT_CHARS = 1024, ZOOM_TEXT_CHARS = 128 };

// What the input dialog shows and returns: its caption, its prompt and the working text.
struct input_request {
    const wchar_t *title;
    const wchar_t *prompt;
    wchar_t text[INPUT_TEXT_CHARS];
};

// Asks for the zoom level over owner. text (ZOOM_TEXT_CHARS) holds the current value: 1 after OK with text
// replaced by the entered text (at most 126 characters), 0 after Cancel with text as it was.
int dlg_input_zoom(HWND owner, wchar_t *text);
// The working text the dialog starts with for a caller's text: at most 126 characters, and empty when that
// still leaves 125 or more.
void dlg_input_start_text(const wchar_t *text, wchar_t *out);

INT_PTR CALLBACK dlg_input_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
