// Window faders: hold, fade and dim of a tool window or the tooltip bubble, stepped by the owner's timer.
#include "fader.h"

#include "util_window.h"

static UINT_PTR fader_sys_set_timer(HWND window, UINT_PTR id, UINT ms)
{
    return SetTimer(window, id, ms, nullptr);
}
static BOOL fader_sys_kill_timer(HWND window, UINT_PTR id)
{
    return KillTimer(window, id);
}
static BOOL fader_sys_show(HWND window, int command)
{
    return ShowWindow(window, command);
}
static BOOL fader_sys_is_visible(HWND window)
{
    return IsWindowVisible(window);
}
static BOOL fader_sys_cursor_pos(POINT *pt)
{
    return GetCursorPos(pt);
}
static HWND fader_sys_window_at(POINT pt)
{
    return WindowFromPoint(pt);
}
static BOOL fader_sys_is_child(HWND parent, HWND window)
{
    return IsChild(parent, window);
}

const fader_window_calls fader_calls_system = {
    fader_sys_set_timer,  fader_sys_kill_timer, wnd_set_alpha,       fader_sys_show,
    fader_sys_is_visible, fader_sys_cursor_pos, fader_sys_window_at, fader_sys_is_child,
};
fader_window_calls fader_calls = fader_calls_system;

// An alpha above 255 takes the layering away (nothing to do without layering in the system).
static void fader_unlayer(HWND window)
{
    fader_calls.set_alpha(window, 256);
}

static void fader_set_period(fader_state *fader, int32_t period)
{
    fader->period_ms = period;
    fader_calls.set_timer(fader->window, fader->timer_id, (UINT)period);
}

static void fader_hide_if_gone(fader_state *fader)
{
    if (fader->dim_alpha <= 0 && fader_calls.is_visible(fader->window))
        fader_calls.show(fader->window, SW_HIDE);
}

int fader_course_alpha(const fader_state *fader, int32_t elapsed)
{
    if (elapsed < FADER_HOLD_MS)
        return fader->full_alpha;
    const int32_t end = FADER_HOLD_MS + FADER_FADE_MS;
    if (elapsed < end) // C++ division truncates toward zero, as the course wants
        return fader->dim_alpha + (fader->full_alpha - fader->dim_alpha) * (end - elapsed) / FADER_FADE_MS;
    return fader->dim_alpha;
}

int32_t fader_course_period(int32_t elapsed)
{
    if (elapsed < FADER_HOLD_MS)
        return FADER_HOLD_PERIOD;
    if (elapsed < FADER_HOLD_MS + FADER_FADE_MS)
        return FADER_FADE_PERIOD;
    return FADER_DIM_PERIOD;
}

int fader_start(fader_state *fader)
{
    fader->elapsed_ms = 0;
    fader_set_period(fader, FADER_START_PERIOD);
    fader_calls.set_alpha(fader->window, fader->full_alpha);
    return 1;
}

int fader_wake(fader_state *fader)
{
    fader->elapsed_ms = 0;
    if (fader->fade_off) {
        fader_unlayer(fader->window);
        return 0;
    }
    if (fader->full_alpha > 255)
        fader->full_alpha = 255;
    if (fader->full_alpha < 0)
        fader->full_alpha = 0;
    fader_calls.set_alpha(fader->window, fader->full_alpha);
    if (!fader_calls.is_visible(fader->window))
        fader_calls.show(fader->window, SW_SHOWNOACTIVATE);
    if (fader->period_ms != FADER_HOLD_PERIOD)
        fader_set_period(fader, FADER_HOLD_PERIOD);
    return 1;
}

int fader_tick(fader_state *fader)
{
    if (fader->keep_while_hovered) {
        POINT pt = {0, 0};
        if (fader_calls.cursor_pos(&pt)) {
            HWND under = fader_calls.window_at(pt);
            if (under && (under == fader->window || fader_calls.is_child(fader->window, under)))
                fader->elapsed_ms = 0;
        }
    }
    // A window left dim for weeks must not wrap round into the hold again.
    int64_t counted = (int64_t)fader->elapsed_ms + fader->period_ms;
    fader->elapsed_ms = counted > INT32_MAX ? INT32_MAX : (int32_t)counted;
    if (fader->fade_off) {
        fader->elapsed_ms = 0;
        fader_set_period(fader, FADER_DIM_PERIOD);
        fader_unlayer(fader->window);
        return 1;
    }
    int32_t elapsed = fader->elapsed_ms;
    fader_calls.set_alpha(fader->window, fader_course_alpha(fader, elapsed));
    if (elapsed >= FADER_HOLD_MS + FADER_FADE_MS)
        fader_hide_if_gone(fader);
    int32_t period = fader_course_period(elapsed);
    if (period != fader->period_ms)
        fader_set_period(fader, period);
    return 1;
}

int fader_dim_now(fader_state *fader)
{
    fader->elapsed_ms = FADER_DIM_MS;
    if (fader->fade_off) {
        fader_unlayer(fader->window);
        fader_hide_if_gone(fader);
        return 0;
    }
    fader_calls.set_alpha(fader->window, fader->dim_alpha);
    fader_hide_if_gone(fader);
    if (fader->period_ms != FADER_DIM_PERIOD)
        fader_set_period(fader, FADER_DIM_PERIOD);
    return 1;
}

int fader_stop(fader_state *fader)
{
    fader_calls.kill_timer(fader->window, fader->timer_id);
    return 1;
}
