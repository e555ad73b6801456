// The Curves and Sharpness tool windows: modeless dialogs that edit the adjustment stage and show the
// result in the workspace at once, throttling their previews to what a render costs.
#pragma once
#include <windows.h>
#include <stdint.h>

// Open the Curves or the Sharpness window owned by owner (an open one is replaced). Return the new
// window, 0 when none.
HWND adj_curves_open(HWND owner);
HWND adj_sharpness_open(HWND owner);

INT_PTR CALLBACK adj_curves_dlg_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK adj_sharpness_dlg_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Render the preview: wParam or lParam non-zero forces it; a non-zero lParam also makes the Curves
// window build fine tables. Result 1 rendered, 0 dropped by the throttle.
enum : UINT { msg_adj_render = WM_APP + 1 };

// The preview throttle of one window: a render that comes less than gap ms after the end of the
// last one is dropped.
struct adj_render_throttle {
    uint32_t last; // tick count at the end of the last render
    uint32_t gap;  // ms; 20..1000 after the first render
};
extern adj_render_throttle adj_curves_throttle;    // starts {0, 50}
extern adj_render_throttle adj_sharpness_throttle; // starts {0, 50}

// Whether a render asked for at tick count now is dropped (the tick count may have wrapped since last).
bool adj_throttle_drops(const adj_render_throttle *throttle, uint32_t now);
// The gap after a render that took render_ms: 1.25 times that plus 10 ms, kept within 20..1000.
uint32_t adj_throttle_gap(uint32_t render_ms);
// One render through the throttle: dropped (0) when not forced and too soon; else the tables when
// curves (fine ones when fine), the conversion of the document's 16-bit image, the workspace repaint,
// and the new gap from the time all that took (1).
int adj_render_preview(adj_render_throttle *throttle, bool curves, bool forced, bool fine);

// The Sharpness slider: position 0..100 to the level (times 0.01) and the level back to the nearest
// position.
double adj_sharpness_level(int position);
int adj_sharpness_position(double level);

// The Apply sequence's texts: the text itself, then with "DONE!" after its message line.
void adj_apply_done_text(const wchar_t *text, wchar_t *out, int out_chars);
// Apply: the notification, a forced fine render, then the notification with "DONE!".
int adj_apply(HWND window, const wchar_t *text);
