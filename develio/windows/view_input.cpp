// The workspace's input rules: hits on the notification (close box, no hand tool over it) and on the
// histogram panel (its tooltip), the scroll requests and the hand tool's text.
#include "view_input.h"

#include <stdio.h>

#include "app_state.h"
#include "bubble_window.h"
#include "status_bar.h"
#include "util_time.h"
#include "view_bubble.h"
#include "view_paint.h"
#include "view_state.h"

uint32_t view_mouse_buttons;
POINT view_drag_anchor;

static const wchar_t view_histogram_tip[] = L"Color Histogram\nColor distribution for current layer";

// A click on the close box lets the notification slide out at once; a second click changes nothing.
static void view_bubble_close_click(int x, int y)
{
    POINT pt = {x, y};
    if (!PtInRect(&view_state.bubble_close_rect, pt))
        return;
    const uint32_t end = time_clock.ticks() + (uint32_t)view_bubble_slide_ms();
    if ((int32_t)(view_bubble_expiry - end) > 0) {
        view_bubble_expiry = end;
        view_paint(nullptr, true);
    }
}

int view_hit_test(int kind, int x, int y)
{
    HWND window = view_state.workspace_window;
    if (kind == VIEW_HIT_MOVE && window && GetCapture() == window)
        return 0;
    const POINT pt = {x, y};
    const bool held = view_mouse_buttons != 0;
    if (rst_image_is_valid(&view_bubble_image) && PtInRect(&view_state.bubble_rect, pt)) {
        switch (kind) {
        case VIEW_HIT_PROBE:
            return 1;
        case VIEW_HIT_DOWN:
            if (held)
                return 1;
            break;
        case VIEW_HIT_MOVE:
            bubble_show(nullptr);
            return 1;
        case VIEW_HIT_UP:
            if (held) {
                view_bubble_close_click(x, y);
                return 1;
            }
            break;
        default:
            break;
        }
    }
    if (rst_image_is_valid(&view_state.histogram_image) && PtInRect(&view_state.histogram_panel, pt)) {
        if (kind == VIEW_HIT_PROBE)
            return 1;
        if ((kind == VIEW_HIT_DOWN && held) || kind == VIEW_HIT_MOVE) {
            status_set_text(view_histogram_tip);
            bubble_show(view_histogram_tip);
            return 1;
        }
    }
    return 0;
}

int32_t view_scroll_request(const view_bar_state *bar, int code)
{
    int64_t pos = bar->pos;
    switch (code) {
    case SB_LINEUP:
        pos -= 1024;
        break;
    case SB_LINEDOWN:
        pos += 1024;
        break;
    case SB_PAGEUP:
        pos -= 65536;
        break;
    case SB_PAGEDOWN:
        pos += 65536;
        break;
    case SB_THUMBTRACK:
        pos = bar->track;
        break;
    case SB_TOP:
        return bar->min;
    case SB_BOTTOM:
        return bar->max;
    default:
        break;
    }
    if (pos < bar->min)
        pos = bar->min;
    if (pos > INT32_MAX)
        pos = INT32_MAX;
    return (int32_t)pos;
}

void view_hand_text(wchar_t *out, int out_chars, int image_x, int image_y)
{
    if (out_chars < 1)
        return;
    _snwprintf(out, (size_t)out_chars - 1, L"Hand (%i,%i)\nRight-click for menu", image_x, image_y);
    out[out_chars - 1] = 0;
}
