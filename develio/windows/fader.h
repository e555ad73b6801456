// Window faders: a window shown solid while in use that fades to a dim transparency (or hides) when left
// alone, driven by its owner's window timer.
#pragma once
#include <windows.h>
#include <stdint.h>

// One fading window, a static of its owner. The owner fills window, timer_id, dim_alpha, full_alpha,
// fade_off and keep_while_hovered; the fader operations keep elapsed_ms and period_ms.
struct fader_state {
    HWND window;
    uint32_t timer_id;          // the owner's WM_TIMER for this id calls fader_tick
    int32_t elapsed_ms;         // sum of the timer periods since the last wake (not a clock); 9999 after fader_dim_now
    int32_t period_ms;          // period of the running timer: 25, 249 or 999
    int32_t dim_alpha;          // opacity when left alone, 0..255; 0 or less hides the window when the fade ends
    int32_t full_alpha;         // opacity while awake (layered-window alpha, 255 solid)
    uint8_t fade_off;           // 1: the window stays unlayered and never fades
    uint8_t keep_while_hovered; // 1: a tick that finds the cursor over the window restarts the hold
};

// The course of a fade, in counted milliseconds and timer periods.
enum : int32_t {
    FADER_HOLD_MS = 2000, // full opacity after a wake
    FADER_FADE_MS = 2000, // then the fade down to dim_alpha
    FADER_DIM_MS = 9999,  // elapsed_ms after fader_dim_now
    FADER_START_PERIOD = 25,
    FADER_HOLD_PERIOD = 249,
    FADER_FADE_PERIOD = 25,
    FADER_DIM_PERIOD = 999,
};

// The window calls of the faders and of the tooltip bubble (which reads the cursor through them too).
// fader_calls starts as fader_calls_system; tests replace members to play the windows and the pointer,
// and restore the record afterwards.
struct fader_window_calls {
    UINT_PTR (*set_timer)(HWND window, UINT_PTR id, UINT ms);
    BOOL (*kill_timer)(HWND window, UINT_PTR id);
    int (*set_alpha)(HWND window, int alpha); // wnd_set_alpha (above 255: no longer layered)
    BOOL (*show)(HWND window, int command);   // ShowWindow
    BOOL (*is_visible)(HWND window);
    BOOL (*cursor_pos)(POINT *pt);              // screen coordinates
    HWND (*window_at)(POINT pt);                // WindowFromPoint
    BOOL (*is_child)(HWND parent, HWND window); // IsChild
};
extern fader_window_calls fader_calls;
extern const fader_window_calls fader_calls_system;

// elapsed_ms = 0, period 25 ms, timer started, full_alpha applied (fade_off is not read). Returns 1.
int fader_start(fader_state *fader);
// The user works with the window: restarts the hold at full opacity and shows the window without
// activating it. With fade_off the window only loses its layering (it is not shown) and 0 is returned.
int fader_wake(fader_state *fader);
// One step of the owner's timer. Returns 1.
int fader_tick(fader_state *fader);
// Jumps to the dim state at once (hidden when dim_alpha is 0 or less). 0 with fade_off, else 1.
int fader_dim_now(fader_state *fader);
// Kills the fader's timer. Returns 1.
int fader_stop(fader_state *fader);

// Opacity of the course after a tick that left elapsed_ms at elapsed, and the timer period for it.
int fader_course_alpha(const fader_state *fader, int32_t elapsed);
int32_t fader_course_period(int32_t elapsed);
