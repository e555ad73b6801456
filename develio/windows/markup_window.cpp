// The Mark-up window (Window menu, "Mark-up Window ..."; opened after every development): the
// metadata block's text in a resizable edit, written back by Apply.
#include "markup_window.h"
#include "app_help.h"
#include "app_state.h"
#include "develio_res.h"
#include "raw_develop.h"
#include "main_window.h"
#include "markup_text.h"
#include "meta_block.h"
#include "status_bar.h"
#include "tool_window.h"
#include "util_window.h"
#include "view_bubble.h"
#include "view_state.h"
#include "wnd_guard.h"
#include <wchar.h>

enum {
    MARKUP_TIMER = 1,
    MARKUP_TIMER_MS = 200,
    MARKUP_MIN_DRAG = 250, // pixels, both ways
    MARKUP_GRIP = 16,      // the square at the client's lower right that sizes the window
    MARKUP_MARGIN = 10,
};

// Help comes from the Help button only.
static toolwin markup_tool = {&app_markup_window, 0, TOOLWIN_KEEP_WHILE_HOVERED | TOOLWIN_DOCKS, {}};
static wchar_t markup_text[MARKUP_TEXT_CHARS];

static const wchar_t markup_updated_text[] = L"Mark-up Attachment Updated";
// The limit named is that of the plain block every development makes.
static_assert(META_PLAIN_DATA - 1 == 4091, "the text below names the plain block's room for text");
static const wchar_t markup_cut_text[] = L"Mark-up Attachment Updated\nWarning: the text is too long for the "
                                         L"attachment (at most 4091 bytes as UTF-8) and was cut there";
static const wchar_t markup_failed_text[] = L"Mark-up Attachment\nUpdate failed: there is no picture to attach it to";

void markup_layout(int w, int h, SIZE apply, SIZE help, SIZE picture, markup_place out[MARKUP_PLACES])
{
    const int m = MARKUP_MARGIN;
    markup_place *a = &out[MARKUP_PLACE_APPLY];
    out[MARKUP_PLACE_TEXT] = {m, m, w - 2 * m, h - apply.cy - 34};
    *a = {w - apply.cx - m, h - apply.cy - m, apply.cx, apply.cy};
    out[MARKUP_PLACE_HELP] = {a->x - m - help.cx, h - m - help.cy, help.cx, help.cy};
    out[MARKUP_PLACE_PICTURE] = {m, h - m - picture.cy, picture.cx, picture.cy};
}

void markup_min_drag(RECT *drag)
{
    if (drag->right - drag->left < MARKUP_MIN_DRAG)
        drag->right = drag->left + MARKUP_MIN_DRAG;
    if (drag->bottom - drag->top < MARKUP_MIN_DRAG)
        drag->bottom = drag->top + MARKUP_MIN_DRAG;
}

int markup_notify_updated()
{
    status_set_text(markup_updated_text);
    view_show_bubble(markup_updated_text, 3500);
    return 1;
}

int markup_show_window()
{
    if (app_markup_window && IsWindow(app_markup_window)) {
        SendMessageW(app_markup_window, msg_markup_load, 0, 0);
        return 0;
    }
    HWND w = toolwin_create(IDD_MARKUP, app_main_window, wnd_guarded_dialog<dlg_markup_proc>);
    return w ? 1 : 0;
}

void markup_install()
{
    raw_markup_hook = markup_show_window;
}

static SIZE markup_control_size(HWND window, int id)
{
    RECT r = {0, 0, 0, 0};
    GetClientRect(GetDlgItem(window, id), &r);
    return {r.right, r.bottom};
}

static void markup_on_size(HWND window, int w, int h)
{
    const int ids[MARKUP_PLACES] = {IDC_MU_TEXT, IDC_MU_APPLY, IDC_MU_HELP, IDC_MU_PICTURE};
    markup_place place[MARKUP_PLACES];
    markup_layout(w, h, markup_control_size(window, IDC_MU_APPLY), markup_control_size(window, IDC_MU_HELP),
                  markup_control_size(window, IDC_MU_PICTURE), place);
    for (int i = 0; i < MARKUP_PLACES; i++) {
        HWND c = GetDlgItem(window, ids[i]);
        MoveWindow(c, place[i].x, place[i].y, place[i].width, place[i].height, FALSE);
        InvalidateRect(c, nullptr, TRUE);
    }
    InvalidateRect(window, nullptr, TRUE);
}

static void markup_load(HWND window)
{
    if (markup_text_load(view_state.markup_block, markup_text))
        SetDlgItemTextW(window, IDC_MU_TEXT, markup_text);
}

static markup_store_result markup_store(HWND window)
{
    // A text longer than the buffer is read up to the buffer's end, which is far more than any block
    // holds; the store then keeps the start that fits, and the cut is told even should the block have
    // room for all that was read.
    bool longer = GetWindowTextLengthW(GetDlgItem(window, IDC_MU_TEXT)) >= MARKUP_TEXT_CHARS;
    GetDlgItemTextW(window, IDC_MU_TEXT, markup_text, MARKUP_TEXT_CHARS);
    size_t n = wcslen(markup_text);
    if (longer && n > 0 && IS_HIGH_SURROGATE(markup_text[n - 1]))
        markup_text[n - 1] = 0; // the read ended inside a character
    markup_store_result result = markup_text_store(view_state.markup_block, markup_text);
    return longer && result == MARKUP_STORED ? MARKUP_CUT : result;
}

// Apply: the text is stored at once, so that what the user is told is what the block holds.
static void markup_apply(HWND window)
{
    switch (markup_store(window)) {
    case MARKUP_STORED:
        markup_notify_updated();
        break;
    case MARKUP_CUT:
        status_set_text(markup_cut_text);
        view_show_bubble(markup_cut_text, 3500);
        break;
    default:
        status_set_text(markup_failed_text);
        view_show_bubble(markup_failed_text, 3500);
        break;
    }
}

static void markup_init(HWND window)
{
    toolwin_center(window);
    toolwin_init(&markup_tool, window);
    // This timer steps the fader too (toolwin_message takes every timer), on top of the fader's own:
    // the Mark-up window is meant to fade faster than the other tool windows.
    SetTimer(window, MARKUP_TIMER, MARKUP_TIMER_MS, nullptr);
    SendMessageW(window, msg_dock, 0, 0);
    SendMessageW(window, msg_markup_load, 0, 0);
    PostMessageW(GetDlgItem(window, IDC_MU_TEXT), EM_SETSEL, (WPARAM)-1, 0);
    ShowWindow(window, SW_SHOW);
    toolwin_fade_start(&markup_tool, window);
}

INT_PTR CALLBACK dlg_markup_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_DESTROY)
        KillTimer(window, MARKUP_TIMER);
    INT_PTR result;
    if (toolwin_message(&markup_tool, window, message, &result))
        return result;
    switch (message) {
    case WM_INITDIALOG:
        markup_init(window);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDC_MU_APPLY:
            markup_apply(window);
            return TRUE;
        case IDC_MU_HELP:
            help_open_page(HELP_ID_MARKUP, window);
            return TRUE;
        case IDOK:
        case IDCANCEL:
            DestroyWindow(window);
            return TRUE;
        }
        return FALSE;
    case msg_markup_load:
        markup_load(window);
        return toolwin_result(window, TRUE);
    case msg_markup_store:
        return toolwin_result(window, markup_store(window));
    case WM_SIZE:
        markup_on_size(window, LOWORD(lparam), HIWORD(lparam));
        return TRUE;
    case WM_SIZING:
        markup_min_drag(reinterpret_cast<RECT *>(lparam));
        return toolwin_result(window, TRUE);
    case WM_NCHITTEST: {
        POINT pt = {(short)LOWORD(lparam), (short)HIWORD(lparam)};
        if (!IsZoomed(window) && wnd_in_grip(window, pt, MARKUP_GRIP))
            return toolwin_result(window, HTBOTTOMRIGHT);
        return FALSE;
    }
    }
    return FALSE;
}
