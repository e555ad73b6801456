// The tooltip bubble: one rounded popup beside the mouse pointer that shows a title (with an optional
// right-aligned hint after a TAB) and an optional message, fades by itself and lets clicks pass through.
#pragma once
#include <windows.h>

#include "fader.h"
#include "rst_core.h"

// Messages of the bubble window.
enum : UINT {
    msg_bubble_text = WM_APP + 1, // lParam: the text bubble_show prepared, or anything else (0) to hide
    msg_bubble_wake = WM_APP + 2, // sent by the bubble to itself after laying out a text
};

enum { BUBBLE_TEXT_CHARS = 512 }; // title and message each keep at most 511 characters

// Shows text (title, line feed, message) beside the cursor; the window is made on first use. A null or
// empty text hides the bubble. 1 done; 0 for an empty text without a bubble, or when the window cannot
// be made.
int bubble_show(const wchar_t *text);
// Hides the window (its fader keeps running). 1, or 0 when there is no bubble.
int bubble_hide();
LRESULT CALLBACK bubble_wndproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The bubble's state (GUI thread only).
extern fader_state bubble_fader;
extern rst_image bubble_back_image;
extern wchar_t bubble_title[BUBBLE_TEXT_CHARS];
extern wchar_t bubble_body[BUBBLE_TEXT_CHARS];
extern POINT bubble_last_cursor;
extern HWND bubble_anchor_window;
// The three fonts of the text, made with the window and deleted with it.
struct bubble_font_set {
    HFONT title, hint, body;
};
extern bubble_font_set bubble_fonts;

// Layout, without a window.

// Splits text at its first line feed: at most 511 characters before it into title, at most 511 after it
// into body (empty without a line feed). Both buffers hold BUBBLE_TEXT_CHARS.
void bubble_split_text(const wchar_t *text, wchar_t *title, wchar_t *body);

// Sizes of one laid-out text: the measured title (tw x th, TAB and hint included) and message (bw x bh,
// bh 0 for none) give the text width w and the window size W x H.
struct bubble_box {
    int w, th, bh;
    int width, height; // W, H
};
bubble_box bubble_measure_box(int tw, int th, bool title_has_tab, int bw, int bh);

// Top-left corner of the window for the cursor at cursor, against the right and bottom edges of the
// cursor's monitor: right of and below the cursor, flipped left or up near an edge.
POINT bubble_place(POINT cursor, const bubble_box &box, int monitor_right, int monitor_bottom);

// Whether a back buffer of buf_w x buf_h can hold a W x H bubble as it is; otherwise it is remade at
// bubble_buffer_size.
bool bubble_buffer_fits(int buf_w, int buf_h, int width, int height);
SIZE bubble_buffer_size(int width, int height);

// The text a msg_bubble_text carries: the buffer that bubble_show filled, when the message is bubble_show's
// own, on the bubble's thread; null (hide) for any other lParam.
const wchar_t *bubble_accepted_text(LPARAM lparam);
