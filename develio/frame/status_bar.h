// The status bar: the status text (title and message on one line), the progress bar mirrored on the
// taskbar, and the zoom indicator. Entry points for the rest of Develio, and the bar's pure layout.
#pragma once
#include <windows.h>
#include <stdint.h>

// The status bar is STATUS_BAR_HEIGHT pixels high, as high as its texture; the workspace takes the rest
// of the main window's client area.
#include "rst_core.h"

// The main window's size grip: the square at the bottom right of its client area, which the status
// bar's bottom-right corner lies over.
enum { APP_GRIP_SIZE = 16 };

// Progress percent to the status bar; lParam is the signed percent, wParam is not read.
enum { msg_status_progress = WM_APP + 1 };
// The percent that stands for "no progress".
const int32_t STATUS_NO_PROGRESS = INT32_MIN;

// Shows a two-line status text (title, newline, message); null empties the bar. Returns 1, or 0 when
// there is no status bar.
int status_set_text(const wchar_t *text);
// Shows done / total as a percent on the bar and the taskbar (total 0: no progress). Returns 1, or
// 0 when there is no status bar.
int status_set_progress(int done, int total);

// Called with every text handed over (also without a bar). status_observer starts as status_observer_system (which does
// nothing); tests replace the member and restore the record afterwards.
struct status_observer_calls {
    void (*text)(const wchar_t *text);
};
extern const status_observer_calls status_observer_system;
extern status_observer_calls status_observer;

// 1 while the current text holds an error word (error colours).
extern uint8_t status_error_flag;
// Last percent received; 0 = none.
extern int32_t status_progress_percent;
// time_clock.ticks at the last progress message.
extern uint32_t status_progress_tick;

// Pure parts, for the window procedure and for tests.

// True for texts holding "error", "warning", "fail" or "::App!" in any case.
bool status_text_is_error(const wchar_t *text);
// round(done / total x 100), saturated to 32 bits; STATUS_NO_PROGRESS for a total of 0.
int32_t status_percent(int done, int total);
// Length of the progress fill on a bar w wide.
int status_progress_length(int w, int32_t percent);
// True when a shown progress has had no news for more than 2 s at tick now.
bool status_progress_expired(uint32_t now, uint32_t last);

// Characters kept of the window text, and of its copy with TABs shown as " | ".
enum { STATUS_TEXT_READ_CHARS = 192, STATUS_TEXT_CHARS = 256 };
// Copies raw into buf (STATUS_TEXT_CHARS) with every TAB shown as " | " and splits it at the first
// line break: title before it, body after the break up to the next one. Both point into buf.
void status_split_text(const wchar_t *raw, wchar_t *buf, const wchar_t **title, const wchar_t **body);
// "100%" for zoom 1.0 (at most 63 characters).
void status_zoom_text(wchar_t *out, int out_chars, double zoom);

// The zoom indicator on a bar w wide (right and bottom exclusive).
RECT status_indicator_rect(int w);
enum { STATUS_ZONE_NONE = 0, STATUS_ZONE_ZOOM_IN, STATUS_ZONE_ZOOM_OUT, STATUS_ZONE_MENU };
// What a click at (x, y) on a bar w wide reaches.
int status_indicator_zone(int w, int x, int y);
