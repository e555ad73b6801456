// The painter's middle layers: frame geometry, the no-image box, the size text and the histogram panel.
#include "view_paint_parts.h"

#include <stdio.h>
#include <wchar.h>

#include "app_state.h"
#include "rst_aa.h"
#include "rst_blit.h"
#include "rst_fill.h"
#include "rst_shapes.h"
#include "util_fraction.h"
#include "view_paint.h"
#include "view_state.h"
#include "xlat_ui.h"

static const wchar_t view_no_image_text[] = L"No Image To Display";

void view_frame_setup(view_frame *f, int w, int h, const RECT *p)
{
    const rst_image *img = &view_state.display_image;
    const double iw = img->width, ih = img->height, z = view_state.view_zoom;
    f->w = w;
    f->h = h;
    f->p = *p;
    SetRect(&f->image_view, 0, 0, (LONG)img->width - 1, (LONG)img->height - 1);
    if (f->image_view.right < 0) // an empty image: the ordered corners (-1, -1) and (0, 0)
        SetRect(&f->image_view, -1, -1, 0, 0);
    view_rect_to_view(&f->image_view);
    POINT o = {0, 0};
    view_point_to_view(&o);
    f->x0 = o.x;
    f->y0 = o.y;
    f->xr = (int)((int64_t)o.x + view_trunc((iw - 1) * z));
    f->yb = (int)((int64_t)o.y + view_trunc((ih - 1) * z));
    f->xc = (int)((int64_t)o.x + view_trunc(iw * z * 0.5));
    f->yc = (int)((int64_t)o.y + view_trunc(ih * z * 0.5));
    f->cx = (w + 13) / 2;
    f->cy = (h + 13) / 2;
}

// Draws text into the back buffer's device context, clipped to the repaint rectangle, and makes
// sure GDI has finished before the engine touches the pixels again.
static void view_draw_dc_text(const view_frame *f, HFONT font, RECT *r, const wchar_t *text, bool translated)
{
    HDC dc = nullptr;
    if (!rst_get_dc(&view_back_buffer, &dc))
        return;
    HGDIOBJ old_font = font ? SelectObject(dc, font) : nullptr;
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    IntersectClipRect(dc, f->p.left, f->p.top, f->p.right + 1, f->p.bottom + 1);
    const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    if (translated)
        xlat_draw_text(dc, r, text, format);
    else
        DrawTextW(dc, text, -1, r, format);
    SelectClipRgn(dc, nullptr);
    if (old_font)
        SelectObject(dc, old_font);
    rst_release_dc(&view_back_buffer, &dc);
}

static SIZE view_measure(HFONT font, const wchar_t *text, bool translated, int box)
{
    SIZE s = {0, 0};
    HDC dc = nullptr;
    if (!rst_get_dc(&view_back_buffer, &dc))
        return s;
    HGDIOBJ old_font = font ? SelectObject(dc, font) : nullptr;
    RECT r = {0, 0, box, box};
    const UINT format = DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX;
    if (translated)
        xlat_draw_text(dc, &r, text, format);
    else
        DrawTextW(dc, text, -1, &r, format);
    if (old_font)
        SelectObject(dc, old_font);
    rst_release_dc(&view_back_buffer, &dc);
    s.cx = r.right - r.left;
    s.cy = r.bottom - r.top;
    return s;
}

static void view_no_image_box(int *hw, int *hh)
{
    const SIZE t = view_measure(ui_font_title, view_no_image_text, true, 4);
    *hw = (t.cx + 1) / 2 + 16;
    *hh = (t.cy + 1) / 2 + 10;
}

void view_no_image_rect(const view_frame *f, RECT *out)
{
    int hw, hh;
    view_no_image_box(&hw, &hh);
    const int mx = f->w / 2, my = f->h / 2;
    const int dx = hw > 100 ? hw : 100, dy = hh > 20 ? hh : 20;
    SetRect(out, mx - dx, my - dy, mx + dx + 1, my + dy + 1);
}

void view_draw_no_image(const view_frame *f)
{
    int hw, hh;
    view_no_image_box(&hw, &hh);
    const int mx = f->w / 2, my = f->h / 2;
    rst_image *bb = &view_back_buffer;
    if (rst_lock(bb, 0)) {
        rst_fill_round_rect_aa(bb, mx - hw, my - hh, mx + hw, my + hh, 8, 8, 0x33B0C7E0, 0x33B0C7E0, 0x33607090,
                               0x33607090, RST_F_CLIP);
        rst_fill_round_rect_aa(bb, mx - hw + 2, my - hh + 2, mx + hw - 2, my - 6, 6, 6, 0x40FFFFFF, 0x40FFFFFF,
                               0xFFFFFFFF, 0xFFFFFFFF, RST_F_CLIP);
        rst_unlock(bb, 0);
    }
    // Centred in its whole box and only clipped to the repaint rectangle, so that a partial repaint
    // puts every glyph where the full paint puts it.
    RECT r = {mx - 100, my - 20, mx + 100, my + 20};
    view_draw_dc_text(f, ui_font_title, &r, view_no_image_text, true);
}

void view_size_text(wchar_t *out, int out_chars, uint32_t w, uint32_t h, bool has_image)
{
    if (out_chars < 1)
        return;
    if (!has_image) {
        _snwprintf(out, out_chars - 1, L"%ls", L"<<no image loaded>>");
        out[out_chars - 1] = 0;
        return;
    }
    // Counted in 64 bits: the largest images pass 2^31 pixels.
    const int64_t n = (int64_t)w * h;
    int len;
    if (n > 333000)
        len = _snwprintf(out, out_chars - 1, L" %i x %i = %.4g MPix", (int)w, (int)h, n * 0.000001);
    else if (n > 1000)
        len = _snwprintf(out, out_chars - 1, L" %i x %i = %.4g kPix", (int)w, (int)h, n * 0.001);
    else
        len = _snwprintf(out, out_chars - 1, L" %i x %i = %i Pix", (int)w, (int)h, (int)n);
    out[out_chars - 1] = 0;
    if (len < 0 || !w || !h)
        return;
    int num = 1, den = 1;
    if (w > h)
        util_fraction(&num, &den, 16, (double)w / h);
    else
        util_fraction(&den, &num, 16, (double)h / w);
    _snwprintf(out + len, out_chars - 1 - len, L", x/y=%i:%i ", num, den);
    out[out_chars - 1] = 0;
}

void view_draw_size_text(const view_frame *f)
{
    const rst_image *img = &view_state.display_image;
    const bool valid = rst_image_is_valid(&view_state.display_image);
    wchar_t text[256 + 64];
    view_size_text(text, 256 + 64, valid ? img->width : 0, valid ? img->height : 0, valid);
    const SIZE t = view_measure(ui_font_text, text, false, 1);
    const int w = f->w, h = f->h, tw = t.cx, th = t.cy;
    rst_image *bb = &view_back_buffer;
    if (rst_lock(bb, 0)) {
        const uint32_t c = 0xA0203040;
        rst_fill_rect_blend(bb, w - 2, 0, w + 1, h + 1, c, RST_F_CLIP);
        rst_fill_rect_blend(bb, 0, h - 2, w - 3, h + 1, c, RST_F_CLIP);
        rst_fill_rect_blend(bb, w - tw + 2, h - th - 3, w - 3, h - 3, c, RST_F_CLIP);
        rst_fill_triangle(bb, w - tw + 1, h - th - 3, w - tw + 1, h - 3, w - tw - th + 1, h - 3, c);
        rst_unlock(bb, 0);
    }
    RECT r = {w - tw, h - th, w - 2, h - 2};
    view_draw_dc_text(f, ui_font_text, &r, text, false);
}

void view_draw_histogram_panel(const view_frame *f)
{
    rst_image *bb = &view_back_buffer;
    const int h = f->h;
    RECT *panel = &view_state.histogram_panel;
    SetRect(panel, 20, h - 134, 148, h - 6);
    rst_fill_rect_gradient4_blend(bb, panel->left, panel->top, panel->right, panel->bottom, 0x20E0E7FF, 0x40A0A7D3,
                                  0x40A0A7D3, 0x606067A7, RST_F_CLIP);
    rst_draw_rect_blend(bb, panel->left, panel->top, panel->right, panel->bottom, 0x80E0E0FF, RST_F_CLIP);
    rst_fill_rect_mode(bb, 23, h - 131, 145, h - 9, 0x888888, RST_MODE_BURN, RST_F_CLIP);
    rst_blit_add_scaled(bb, 23, h - 131, 145, h - 9, &view_state.histogram_image, 257, 257);
}
