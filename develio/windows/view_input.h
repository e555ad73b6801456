// Mouse and scroll-bar input of the workspace: what the notification and the histogram panel take
// for themselves, and the scroll requests.
#pragma once
#include <windows.h>
#include <stdint.h>

// Buttons seen by the last mouse message: 1 left, 2 right.
extern uint32_t view_mouse_buttons;
// The image pixel that was under the cursor when the left button went down.
extern POINT view_drag_anchor;

enum {
    VIEW_HIT_DOWN = 0,
    VIEW_HIT_MOVE = 1,
    VIEW_HIT_UP = 2,
    VIEW_HIT_PROBE = 7, // whether a point lies over either area, without acting
};
// 1 when the point (client coordinates) was handled by the notification or the histogram panel.
int view_hit_test(int kind, int x, int y);

// One scroll bar's figures as the bar reports them (bar units of 1/1024 view pixel).
struct view_bar_state {
    int32_t min, max, page, pos, track;
};
// The position a scroll request (SB_* code) asks for: lines of 1 view pixel, pages of 64, the
// thumb's track position, either end; other codes keep the position. Never below the minimum.
int32_t view_scroll_request(const view_bar_state *bar, int code);

// The hand tool's hover text for an image point ("Hand (x,y)" and the menu hint), at most 128
// characters with the terminator.
void view_hand_text(wchar_t *out, int out_chars, int image_x, int image_y);
