// Status bar entry points used by the rest of Develio.
#pragma once

// Shows a two-line status text (title, newline, message); null empties it. Returns 1.
int status_set_text(const wchar_t *text);
// Shows done / total as percent (0, 0 clears the progress). Returns 1.
int status_set_progress(int done, int total);

// The last text and progress handed over, kept for tests until the status bar window is built.
extern wchar_t status_last_text[1024];
extern int status_last_done, status_last_total;
// Called with every text when set (tests record the sequence of steps through it).
extern void (*status_text_observer)(const wchar_t *text);
