// The Mark-up window (Window menu, "Mark-up Window ..."; opened after every development): shows
// and edits the metadata block's text.
#pragma once
#include <windows.h>

#include "doc_open.h" // markup_show_window

// Private messages of the window: load the block's text into the window, store the window's text
// into the block (the answer is a markup_store_result).
enum { msg_markup_load = WM_APP + 11, msg_markup_store = WM_APP + 12 };

// Tells the user that the text went into the block: status bar and workspace notification.
// Returns 1.
int markup_notify_updated();

INT_PTR CALLBACK dlg_markup_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Where the controls go for a client area of w x h: the text, Apply, Help and the picture, from
// the sizes of the last three (out: text, apply, help, picture as x, y, width, height in
// left, top, right, bottom).
void markup_layout(int w, int h, SIZE apply, SIZE help, SIZE picture, RECT out[4]);
// The drag rectangle of a sizing window, widened and lengthened to the smallest size.
void markup_min_drag(RECT *drag);
