// Layout of the tooltip bubble: text split, window size, placement beside the cursor, back-buffer reuse.
#include "bubble_window.h"

#include <wchar.h>

static void bubble_copy_cut(wchar_t *dst, const wchar_t *src, size_t limit)
{
    size_t n = 0;
    while (n < limit && src[n])
        dst[n] = src[n], ++n;
    dst[n] = 0;
}

void bubble_split_text(const wchar_t *text, wchar_t *title, wchar_t *body)
{
    const size_t most = BUBBLE_TEXT_CHARS - 1;
    bubble_copy_cut(title, text, most);
    body[0] = 0;
    // The message follows the line feed that ends the title; a title cut before any line feed has none.
    if (wchar_t *cut = wcschr(title, L'\n')) {
        *cut = 0;
        bubble_copy_cut(body, text + (cut - title) + 1, most);
    }
}

bubble_box bubble_measure_box(int tw, int th, bool title_has_tab, int bw, int bh)
{
    bubble_box b;
    if (title_has_tab)
        tw += 4;
    b.w = tw > bw ? tw : bw;
    b.th = th;
    b.bh = bh;
    b.width = b.w + 12;
    b.height = th + bh + 6;
    return b;
}

POINT bubble_place(POINT cursor, const bubble_box &box, int monitor_right, int monitor_bottom)
{
    POINT at;
    at.x = cursor.x >= monitor_right - box.w - 48 ? cursor.x - box.w - 30 : cursor.x + 24;
    int lines = box.bh > 0 ? 2 : 1;
    at.y = cursor.y >= monitor_bottom - lines * box.th - 48 ? cursor.y - box.th - 30 : cursor.y + 24;
    return at;
}

bool bubble_buffer_fits(int buf_w, int buf_h, int width, int height)
{
    if (buf_w < width || buf_h < height)
        return false;
    // A buffer far larger than the bubble is given back rather than kept.
    return buf_w <= 6 * width / 4 && buf_h <= 6 * height / 4;
}

SIZE bubble_buffer_size(int width, int height)
{
    SIZE s = {5 * width / 4, 5 * height / 4};
    return s;
}
