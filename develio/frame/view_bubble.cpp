// The in-view notification: the repeat guard, the picture with its texts and close box, and its
// slide-out curve.
#include "view_bubble.h"

#include <math.h>
#include <wchar.h>

#include "app_state.h"
#include "rst_aa.h"
#include "rst_fill.h"
#include "util_text.h"
#include "util_time.h"
#include "view_paint.h"
#include "xlat_ui.h"

rst_image view_bubble_image;
uint32_t view_bubble_expiry;
wchar_t view_bubble_text[1024];

// What identifies the last text accepted, without keeping it.
static size_t view_bubble_last_len;
static uint32_t view_bubble_last_sum;
static int view_bubble_last_ms;

// Title and body each live in a buffer of this many characters; longer ones are cut.
enum { VIEW_BUBBLE_TEXT_CHARS = 2048 };

// The picture's place while it is not sliding.
static const int view_bubble_left = 20, view_bubble_top = 52;

bool view_bubble_is_error(const wchar_t *text)
{
    const wchar_t *words[] = {L"error", L"warning", L"failed", L"out of memory"};
    for (const wchar_t *w : words)
        if (text_find_nocase(text, w))
            return true;
    return false;
}

int view_bubble_slide_ms()
{
    return (int)((view_bubble_image.width + 20) * 20 / 3);
}

int view_bubble_offset_at(int32_t remaining, int width)
{
    // A fifth-power curve: leaves quickly, then creeps out over the last pixels. Clamped while still
    // a double, so that a far end time never meets an out-of-range conversion.
    const double rem = remaining > 0 ? remaining : 0;
    const double s = width + 20.0;
    const double x = pow(0.15 * rem / s, 5.0) * s;
    if (x >= width + (double)view_bubble_left)
        return view_bubble_left;
    return (int)x - width;
}

int view_bubble_slide_offset()
{
    const int32_t remaining = (int32_t)(view_bubble_expiry - time_clock.ticks());
    return view_bubble_offset_at(remaining, (int)view_bubble_image.width);
}

bool view_bubble_rects(uint32_t now, RECT *rect, RECT *close)
{
    if (!rst_image_is_valid(&view_bubble_image) || (int32_t)(view_bubble_expiry - now) <= 0)
        return false;
    const int w = (int)view_bubble_image.width, h = (int)view_bubble_image.height;
    const int x = view_bubble_offset_at((int32_t)(view_bubble_expiry - now), w);
    SetRect(rect, x, view_bubble_top, x + w, view_bubble_top + h);
    SetRect(close, rect->right - 24, view_bubble_top + 4, rect->right - 8, view_bubble_top + 20);
    return true;
}

// The same text with the same time is not rendered again while most of its time is still ahead.
// An end time of 0 means the painter has already retired the last one.
static bool view_bubble_is_repeat(size_t len, uint32_t sum, int ms, uint32_t now)
{
    const bool same = len == view_bubble_last_len && sum == view_bubble_last_sum && ms == view_bubble_last_ms;
    if (same && view_bubble_expiry != 0 && (int32_t)(view_bubble_expiry - now) > (3 * ms) / 4)
        return true;
    view_bubble_last_len = len;
    view_bubble_last_sum = sum;
    view_bubble_last_ms = ms;
    return false;
}

static void view_bubble_copy(wchar_t *out, const wchar_t *from, size_t n)
{
    if (n > VIEW_BUBBLE_TEXT_CHARS - 1)
        n = VIEW_BUBBLE_TEXT_CHARS - 1;
    wmemcpy(out, from, n);
    out[n] = 0;
}

static SIZE view_bubble_measure(HDC dc, HFONT font, const wchar_t *text)
{
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    RECT r = {0, 0, 0, 0};
    xlat_draw_text(dc, &r, text, DT_CALCRECT | DT_NOPREFIX);
    if (old)
        SelectObject(dc, old);
    SIZE s = {r.right - r.left, r.bottom - r.top};
    return s;
}

static void view_bubble_text_out(HDC dc, HFONT font, COLORREF colour, RECT *r, const wchar_t *text, UINT format)
{
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    SetTextColor(dc, colour);
    xlat_draw_text(dc, r, text, format | DT_LEFT | DT_NOPREFIX);
    if (old)
        SelectObject(dc, old);
}

// Draws the picture of size pw x ph: rounded gradient body, close box, texts, translucency, gloss.
static void view_bubble_draw(rst_image *pic, bool error, wchar_t *title, const wchar_t *body, int width, int th,
                             int height)
{
    const int pw = (int)pic->width, ph = (int)pic->height;
    if (rst_lock(pic, 0)) {
        rst_fill_rect(pic, 0, 0, pw - 1, ph - 1, 0xFF000000, 0);
        rst_fill_round_rect_aa_solid(pic, 0, 0, pw - 1, ph - 1, 4, 4, 0x00000000);
        const uint32_t top = error ? 0xFFFF33 : 0xBBCCAA, bottom = error ? 0xFF3333 : 0x669966;
        rst_add_gradient4(pic, pw - 1, ph - 1, top, top, bottom, bottom);
        rst_fill_round_rect_aa_solid(pic, pw - 24, 4, pw - 9, 19, 2, 2, error ? 0xFFFFCC : 0xDDEECC);
        const uint32_t cross = error ? 0xCC3300 : 0x996633;
        rst_draw_thick_line_aa(pic, pw - 20, 8, pw - 13, 15, 3, cross);
        rst_draw_thick_line_aa(pic, pw - 20, 15, pw - 13, 8, 3, cross);
        rst_unlock(pic, 0);
    }
    HDC dc = nullptr;
    if (rst_get_dc(pic, &dc)) {
        SetBkMode(dc, TRANSPARENT);
        wchar_t *tab = wcschr(title, L'\t');
        if (tab)
            *tab = L' ';
        const bool has_body = body[0] != 0;
        COLORREF title_colour = error ? 0x000000 : has_body ? 0x001100 : 0x004000;
        RECT tr = {5, 0, width + 10, th + 4};
        view_bubble_text_out(dc, ui_font_title, title_colour, &tr, title, DT_SINGLELINE | DT_VCENTER);
        if (has_body) {
            RECT br = {5, th, width + 10, height};
            view_bubble_text_out(dc, ui_font_body, error ? 0x404080 : 0x226622, &br, body, 0);
        }
        rst_release_dc(pic, &dc);
    }
    if (rst_lock(pic, 0)) {
        rst_fill_rect_mode(pic, 0, 0, pw - 1, ph - 1, 0x40000000, RST_MODE_ADD, 0);
        rst_fill_round_rect_aa(pic, 2, 2, pw - 3, 15, 3, 3, 0x33FFFFFF, 0x33FFFFFF, 0xCCFFFFFF, 0xCCFFFFFF, 0);
        rst_unlock(pic, 0);
    }
}

int view_show_bubble(const wchar_t *text, int ms)
{
    wcsncpy(view_bubble_text, text ? text : L"", 1023);
    view_bubble_text[1023] = 0;
    if (!text) {
        if (rst_image_is_valid(&view_bubble_image)) {
            rst_image_free(&view_bubble_image);
            view_paint(nullptr, true);
        }
        return 1;
    }
    const uint32_t now = time_clock.ticks();
    const size_t len = wcslen(text);
    uint32_t sum = 0;
    for (size_t i = 0; i < len; ++i)
        sum += text[i];
    if (view_bubble_is_repeat(len, sum, ms, now))
        return 1;

    const bool error = view_bubble_is_error(text);
    static wchar_t title[VIEW_BUBBLE_TEXT_CHARS], body[VIEW_BUBBLE_TEXT_CHARS];
    const wchar_t *lf = wcschr(text, L'\n');
    view_bubble_copy(title, text, lf ? (size_t)(lf - text) : len);
    view_bubble_copy(body, lf ? lf + 1 : L"", lf ? wcslen(lf + 1) : 0);

    HDC screen = GetDC(nullptr);
    const SIZE t = view_bubble_measure(screen, ui_font_title, title);
    int width = t.cx + 24 + (wcschr(title, L'\t') ? 4 : 0), height = t.cy;
    if (body[0]) {
        const SIZE b = view_bubble_measure(screen, ui_font_body, body);
        if (b.cx > width)
            width = b.cx;
        height += b.cy;
    }
    ReleaseDC(nullptr, screen);

    rst_image_free(&view_bubble_image);
    if (!rst_image_create(&view_bubble_image, width + 12, height + 6))
        return 0;
    view_bubble_draw(&view_bubble_image, error, title, body, width, t.cy, height);
    view_bubble_expiry = now + (uint32_t)ms + (uint32_t)view_bubble_slide_ms();
    view_paint(nullptr, true);
    return 1;
}
