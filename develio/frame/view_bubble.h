// The in-view notification: a rounded picture with a title line and a message at the top left of
// the workspace, shown for a while and then slid out to the left.
#pragma once
#include <windows.h>
#include <stdint.h>

#include "rst_core.h"

// Shows text (title, newline, message; without a newline a title alone) for ms milliseconds before
// it slides out; null removes the notification at once. A text repeated with the same ms while more
// than three quarters of ms remain of the one shown is dropped. Returns 1, or 0 when the picture
// cannot be made.
int view_show_bubble(const wchar_t *text, int ms);

// The last text handed to view_show_bubble (cut to 1023 characters; empty after a removal), for
// tests that follow what the program reported.
extern wchar_t view_bubble_text[1024];

// The notification picture (pixel words with their own transparency); valid exactly while a
// notification exists.
extern rst_image view_bubble_image;
// Tick count (time_clock.ticks, wrapping) at which the notification has fully slid out; 0 at start
// and once the painter has freed an ended notification.
extern uint32_t view_bubble_expiry;

// Slide-out time of the current picture in milliseconds.
int view_bubble_slide_ms();
// The notification's left edge in client x for the time left until view_bubble_expiry now.
int view_bubble_slide_offset();
// Where the notification stands at tick now: its rectangle and its close box in client
// coordinates (right and bottom exclusive). False when there is no picture or its time is over.
bool view_bubble_rects(uint32_t now, RECT *rect, RECT *close);

// Pure parts, for tests.

// True for texts that report trouble: "error", "warning", "failed" or "out of memory" in any case.
bool view_bubble_is_error(const wchar_t *text);
// The left edge for `remaining` ms until the end (negative taken as 0) of a picture `width` wide.
int view_bubble_offset_at(int32_t remaining, int width);
