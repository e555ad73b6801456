// In-view notification of the workspace.
#pragma once

// Shows text (title, newline, message) for ms milliseconds; null removes the notification.
// Returns 1.
int view_show_bubble(const wchar_t *text, int ms);

// The notification shown last (empty after a removal), kept for tests until the workspace
// notification is built.
extern wchar_t view_bubble_text[1024];
