// The Mark-up window (Window menu, "Mark-up Window ..."; opened after every development): shows
// and edits the metadata block's text.
#pragma once
#include <windows.h>

// Opens the Mark-up window, or makes an open one reload its text. Returns 1 when a new window was
// created, 0 when one was open already (or none could be created).
int markup_show_window();
// Makes markup_show_window what every development calls at its end (raw_markup_hook).
void markup_install();

// Private messages of the window: load the block's text into the window, store the window's text
// into the block (the answer is a markup_store_result).
enum { msg_markup_load = WM_APP + 11, msg_markup_store = WM_APP + 12 };

// Tells the user that the text went into the block: status bar and workspace notification.
// Returns 1.
int markup_notify_updated();

INT_PTR CALLBACK dlg_markup_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Where one control goes, in client coordinates.
struct markup_place {
    int x, y, width, height;
};
// The controls of the layout, in the order of markup_layout's out.
enum { MARKUP_PLACE_TEXT, MARKUP_PLACE_APPLY, MARKUP_PLACE_HELP, MARKUP_PLACE_PICTURE, MARKUP_PLACES };
// Where the controls go for a client area of w x h: the text, Apply, Help and the picture, from
// the sizes of the last three.
void markup_layout(int w, int h, SIZE apply, SIZE help, SIZE picture, markup_place out[MARKUP_PLACES]);
// The drag rectangle of a sizing window, widened and lengthened to the smallest size.
void markup_min_drag(RECT *drag);
