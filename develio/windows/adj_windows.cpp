// What the Curves and Sharpness windows share: the preview throttle and render, the slider mapping,
// and the Apply sequence.
#include "adj_windows.h"

#include <stdio.h>
#include <wchar.h>

#include "adj_curves.h"
#include "adj_render.h"
#include "util_time.h"
#include "view_bubble.h"
#include "view_paint.h"
#include "view_state.h"

adj_render_throttle adj_curves_throttle = {0, 50};
adj_render_throttle adj_sharpness_throttle = {0, 50};

enum { ADJ_NOTICE_MS = 3000, ADJ_GAP_MIN = 20, ADJ_GAP_MAX = 1000 };

bool adj_throttle_drops(const adj_render_throttle *throttle, uint32_t now)
{
    return (uint32_t)(now - throttle->last) < throttle->gap;
}

uint32_t adj_throttle_gap(uint32_t render_ms)
{
    uint32_t gap = render_ms + (render_ms >> 2) + 10;
    if (gap < ADJ_GAP_MIN || gap < render_ms) // below the floor, or wrapped past it
        gap = gap < render_ms ? ADJ_GAP_MAX : ADJ_GAP_MIN;
    if (gap > ADJ_GAP_MAX)
        gap = ADJ_GAP_MAX;
    return gap;
}

int adj_render_preview(adj_render_throttle *throttle, bool curves, bool forced, bool fine)
{
    if (!forced && adj_throttle_drops(throttle, time_clock.ticks()))
        return 0;
    uint64_t t0 = time_now();
    if (curves) {
        adj_curves_build_lut16(fine ? 1 : 0);
        adj_curves_build_lut8();
    }
    // A failed conversion leaves the picture as it was and still counts as a render.
    adj_render_display(&view_state.raw48_image, &view_state.display_image);
    view_paint(nullptr, true);
    uint64_t t1 = time_now();
    throttle->gap = adj_throttle_gap((uint32_t)time_elapsed_ms(t0, t1));
    throttle->last = time_clock.ticks();
    return 1;
}

double adj_sharpness_level(int position)
{
    return position * 0.01;
}

int adj_sharpness_position(double level)
{
    double p = level * 100.0;
    if (!(p > 0.0)) // also NaN
        return 0;
    if (p > 100.0)
        return 100;
    return (int)(p + 0.5);
}

void adj_apply_done_text(const wchar_t *text, wchar_t *out, int out_chars)
{
    _snwprintf(out, (size_t)out_chars, L"%lsDONE!", text);
    out[out_chars - 1] = 0;
}

int adj_apply(HWND window, const wchar_t *text)
{
    view_show_bubble(text, ADJ_NOTICE_MS);
    SendMessageW(window, msg_adj_render, 0, 1);
    wchar_t done[256];
    adj_apply_done_text(text, done, 256);
    view_show_bubble(done, ADJ_NOTICE_MS);
    return 1;
}
