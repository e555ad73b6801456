// The in-view notification: showing a text, and the picture and timing that the painter reads.
#pragma once
#include <stdint.h>

#include "rst_core.h"

// Shows text (title, newline, message) for ms milliseconds; null removes the notification.
// Returns 1.
int view_show_bubble(const wchar_t *text, int ms);

// The notification shown last (empty after a removal), kept for tests until the workspace
// notification is built.
extern wchar_t view_bubble_text[1024];

// The notification picture; valid exactly while a notification exists.
extern rst_image view_bubble_image;
// Tick count (GetTickCount, wrapping) at which the notification has fully slid out.
extern uint32_t view_bubble_expiry;

// Slide-out time of the current picture in milliseconds.
int view_bubble_slide_ms();
// The notification's left edge in client x for the time left until view_bubble_expiry.
int view_bubble_slide_offset();
