// The Mark-up window: shows and edits the metadata block's text.
#pragma once

// Opens the Mark-up window, or makes an open one reload its text. Returns 1 when a new window
// was created, 0 when one was open already.
int markup_show_window();

// How often the window was asked to open or reload (kept for tests until the window is built).
extern int markup_show_count;
