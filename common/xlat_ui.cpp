// Translated message boxes, drawn text, window texts and dialogs.
#include <windows.h>
#include <string.h>

#include "xlat_table.h"
#include "xlat_ui.h"
#include "util_modal.h"

int xlat_message_box(HWND owner, UINT flags, const wchar_t *title, const wchar_t *text)
{
    if (!xlat_is_active())
        return wnd_message_box(owner, text, title, flags);
    if (!title || !title[0] || !text || !text[0])
        return 0;
    wchar_t tr_text[XLAT_UI_TEXT_CHARS], tr_title[XLAT_UI_TITLE_CHARS];
    xlat_translate_text(tr_text, XLAT_UI_TEXT_CHARS, text);
    xlat_translate_text(tr_title, XLAT_UI_TITLE_CHARS, title);
    return wnd_message_box(owner, tr_text, tr_title, flags);
}

int xlat_draw_text(HDC dc, RECT *rect, const wchar_t *text, UINT format)
{
    format &= ~(UINT)DT_MODIFYSTRING;
    if (!xlat_is_active())
        return DrawTextW(dc, text, -1, rect, format);
    if (!text || !text[0])
        return 0;
    wchar_t tr[XLAT_UI_TEXT_CHARS];
    xlat_translate_text(tr, XLAT_UI_TEXT_CHARS, text);
    return DrawTextW(dc, tr, -1, rect, format);
}

BOOL CALLBACK xlat_window_text_cb(HWND window, LPARAM lparam)
{
    const BOOL go_on = (BOOL)(lparam | 1);
    // One character more than the 4,095 that are translated tells a longer text, which is left whole
    // rather than written back cut (an edit control's content would lose its end).
    wchar_t text[XLAT_UI_TEXT_CHARS] = {};
    int len = GetWindowTextW(window, text, 4097);
    if (len <= 0 || len > 4095)
        return go_on;
    wchar_t tr[XLAT_UI_TEXT_CHARS];
    xlat_translate_text(tr, XLAT_UI_TEXT_CHARS, text);
    if (wcscmp(tr, text) != 0)
        SetWindowTextW(window, tr);
    return go_on;
}

int xlat_dialog(HWND window)
{
    if (!xlat_is_active())
        return -1;
    xlat_window_text_cb(window, 0);
    EnumChildWindows(window, xlat_window_text_cb, 0);
    return 1;
}
