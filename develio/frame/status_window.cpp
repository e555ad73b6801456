// The status bar window: the textured strip with the current status text (title line in the
// text font, message line in the body font), composed in a back buffer.
#include <windows.h>
#include <wchar.h>

#include <utility>

#include "app_state.h"
#include "app_windows.h"
#include "rst_blit.h"
#include "rst_core.h"
#include "rst_fill.h"
#include "util_text.h"

static rst_image status_backbuf;

// The error colours are taken for texts that report trouble.
static bool status_is_error(const wchar_t *text)
{
    const wchar_t *marks[] = {L"error", L"warning", L"fail", L"::App!"};
    for (const wchar_t *m : marks)
        if (text_find_nocase(text, m))
            return true;
    return false;
}

static void status_draw_text(HDC dc, int w)
{
    wchar_t raw[192], text[256];
    GetWindowTextW(app_status_window, raw, 192);
    // TABs read as " | "; the first LF and the first CR are cut out.
    size_t n = 0;
    for (const wchar_t *p = raw; *p && n < 255; ++p) {
        if (*p == L'\t') {
            for (const wchar_t *q = L" | "; *q && n < 255; ++q)
                text[n++] = *q;
        } else {
            text[n++] = *p;
        }
    }
    text[n] = 0;
    wchar_t *title = text, *body = text + n;
    wchar_t *cut = wcspbrk(text, L"\r\n");
    if (cut) {
        body = cut;
        while (*body == L'\r' || *body == L'\n')
            *body++ = 0;
        wchar_t *end = wcspbrk(body, L"\r\n");
        if (end)
            *end = 0;
    }
    bool error = status_is_error(raw);
    HGDIOBJ old = SelectObject(dc, ui_font_text ? ui_font_text : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SIZE tsize = {}, bsize = {};
    GetTextExtentPoint32W(dc, title, (int)wcslen(title), &tsize);
    if (*body) {
        SelectObject(dc, ui_font_body ? ui_font_body : GetStockObject(DEFAULT_GUI_FONT));
        GetTextExtentPoint32W(dc, body, (int)wcslen(body), &bsize);
    }
    int total = *body ? tsize.cx + bsize.cx + 4 : tsize.cx;
    int x0 = (w - total - 188) / 2;
    if (x0 < 0)
        x0 = 0;
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_WORD_ELLIPSIS;
    RECT r = {x0 + 6, 0, w - 176, 28};
    if (r.left > r.right)
        std::swap(r.left, r.right);
    SelectObject(dc, ui_font_text ? ui_font_text : GetStockObject(DEFAULT_GUI_FONT));
    SetTextColor(dc, error ? RGB(0xC0, 0x40, 0x40) : RGB(0x40, 0x60, 0xC0));
    DrawTextW(dc, title, -1, &r, format);
    if (*body) {
        SelectObject(dc, ui_font_body ? ui_font_body : GetStockObject(DEFAULT_GUI_FONT));
        SetTextColor(dc, error ? RGB(0xC0, 0x80, 0x40) : RGB(0x80, 0x40, 0xA0));
        r.left = x0 + 6 + tsize.cx + 16;
        r.right = w - 176;
        if (r.left < r.right)
            DrawTextW(dc, body, -1, &r, format);
    }
    SelectObject(dc, old);
}

static void status_paint(HWND window, HDC screen, RECT update)
{
    RECT rc;
    GetClientRect(window, &rc);
    int w = rc.right, h = rc.bottom;
    if (w < 4 || h < 4 || w > 99999 || h > 99999)
        return;
    if (!rst_image_is_valid(&status_backbuf) || (int)status_backbuf.width < w || (int)status_backbuf.height < h ||
        (int)status_backbuf.width > w + 32 || (int)status_backbuf.height > h + 32) {
        if (!rst_image_create(&status_backbuf, w + 32, h + 32))
            return;
        update = rc;
    }
    if (IsRectEmpty(&update))
        update = rc;
    rst_set_clip(update.left - 1, update.top - 1, update.right, update.bottom);
    // The strip's first two columns repeat over the bar; the whole strip sits at its right end.
    rst_tile_status_texture(&status_backbuf, w - 200);
    rst_stretch_copy(&status_backbuf, w - 200, 0, w - 1, 27, &status_texture, 0, 0, 199, 27, RST_F_CLIP);
    HDC dc = nullptr;
    if (!rst_get_dc(&status_backbuf, &dc))
        return;
    status_draw_text(dc, w);
    rst_release_dc(&status_backbuf, &dc);
    rst_blit_to_dc(screen, update.left, update.top, update.right - 1, update.bottom - 1, &status_backbuf, update.left,
                   update.top, update.right - 1, update.bottom - 1);
}

LRESULT CALLBACK statusbar_wndproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_SETTEXT: {
        LRESULT r = DefWindowProcW(window, message, wparam, lparam);
        InvalidateRect(window, nullptr, FALSE);
        return r;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        status_paint(window, dc, ps.rcPaint);
        EndPaint(window, &ps);
        return 0;
    }
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}
