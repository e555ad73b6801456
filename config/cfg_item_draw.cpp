// Config's owner-drawn list items: background, gloss, texts, the association item and the copy to the screen.
#include "cfg_item_draw.h"

#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "cfg_state.h"
#include "config_res.h"
#include "font_util.h"
#include "rst_item.h"

rst_image cfg_item_image;
cfg_item_fonts cfg_item_assoc_fonts;

HFONT cfg_item_font(cfg_item_fonts *fonts, cfg_text_font font)
{
    for (int i = 0; i < fonts->count; ++i) {
        const cfg_item_font_slot &f = fonts->slot[i];
        if (f.pixel_height == font.pixel_height && f.style == font.style &&
            wcsncmp(f.face, font.face, CFG_ITEM_FACE_CHARS) == 0)
            return f.font;
    }
    // A dialog asks for a few fonts only; a face name too long to keep is no face the system has.
    if (fonts->count == CFG_ITEM_FONT_SLOTS || wcslen(font.face) >= CFG_ITEM_FACE_CHARS)
        return nullptr;
    HFONT made = font_create(font.pixel_height, (font.style & CFG_FONT_BOLD) != 0, font.face,
                             (font.style & CFG_FONT_ITALIC) != 0, false, (font.style & CFG_FONT_CLEARTYPE) != 0);
    if (!made)
        return nullptr;
    cfg_item_font_slot &f = fonts->slot[fonts->count++];
    wcscpy(f.face, font.face);
    f.pixel_height = font.pixel_height;
    f.style = font.style;
    f.font = made;
    return made;
}

void cfg_item_fonts_free(cfg_item_fonts *fonts)
{
    for (int i = 0; i < fonts->count; ++i)
        DeleteObject(fonts->slot[i].font);
    memset(fonts, 0, sizeof *fonts);
}

int cfg_item_width(const DRAWITEMSTRUCT *dis)
{
    return abs(dis->rcItem.right - dis->rcItem.left);
}
int cfg_item_height(const DRAWITEMSTRUCT *dis)
{
    return abs(dis->rcItem.bottom - dis->rcItem.top);
}

bool cfg_item_highlighted(const DRAWITEMSTRUCT *dis)
{
    return (dis->itemState & ODS_SELECTED) && !(dis->itemState & ODS_DISABLED);
}

static int clamp_int(int v, int lo, int hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}
int cfg_item_radius(int height)
{
    return clamp_int(height / 8, 2, 8);
}
int cfg_item_band(int height)
{
    return clamp_int(height / 6, 10, 24);
}

int cfg_item_image_fit(rst_image *img, const DRAWITEMSTRUCT *dis)
{
    if (!img)
        return 0;
    const int w = cfg_item_width(dis), h = cfg_item_height(dis);
    if (rst_image_refresh(img) && (int)img->width == w && (int)img->height == h)
        return 1;
    rst_image_free(img);
    return rst_image_create(img, w, h) ? 1 : 0;
}

int cfg_item_draw_background(const DRAWITEMSTRUCT *dis, rst_image *img)
{
    if (!cfg_item_image_fit(img, dis) || !rst_lock(img, 0))
        return 0;
    const int w = cfg_item_width(dis), h = cfg_item_height(dis);
    rst_fill_rect_plain(img, (int32_t)img->width - 1, (int32_t)img->height - 1,
                        (dis->itemState & ODS_DISABLED) ? CFG_ITEM_FILL_DISABLED : CFG_ITEM_FILL);
    if (cfg_item_highlighted(dis)) {
        const int r = cfg_item_radius(h);
        rst_fill_round_rect_aa_frame(img, w - 1, h - 1, r, r);
        rst_fill_round_rect_aa_plain(img, 1, 1, w - 2, h - 2, r, r, CFG_ITEM_SELECT_TOP, CFG_ITEM_SELECT_TOP,
                                     CFG_ITEM_SELECT_BOTTOM, CFG_ITEM_SELECT_BOTTOM);
    }
    rst_unlock(img, 0);
    return 1;
}

int cfg_item_draw_gloss(rst_image *img, const DRAWITEMSTRUCT *dis)
{
    if (!img || !rst_lock(img, 0))
        return 0;
    if (cfg_item_highlighted(dis)) {
        const int w = cfg_item_width(dis), h = cfg_item_height(dis);
        const int b = cfg_item_band(h), r = cfg_item_radius(h) - 1;
        rst_fill_round_rect_aa_plain(img, 3, 3, w - 4, b + 2, r, r, CFG_ITEM_GLOSS_TOP, CFG_ITEM_GLOSS_TOP,
                                     CFG_ITEM_GLOSS_BOTTOM, CFG_ITEM_GLOSS_BOTTOM);
    }
    rst_unlock(img, 0);
    return 1;
}

int cfg_item_copy_to_screen(rst_image *img, const DRAWITEMSTRUCT *dis)
{
    const RECT &rc = dis->rcItem;
    return rst_blit_to_dc(dis->hDC, rc.left, rc.top, rc.right - 1, rc.bottom - 1, img, 0, 0, cfg_item_width(dis) - 1,
                          cfg_item_height(dis) - 1);
}

void cfg_item_text(cfg_item_fonts *fonts, HDC dc, int x1, int y1, int x2, int y2, const wchar_t *text,
                   cfg_text_font font, COLORREF colour, UINT format)
{
    HFONT made = cfg_item_font(fonts, font);
    HGDIOBJ old = made ? SelectObject(dc, made) : nullptr;
    int old_mode = SetBkMode(dc, TRANSPARENT);
    COLORREF old_colour = SetTextColor(dc, colour);
    RECT r = {x1, y1, x2, y2};
    DrawTextW(dc, text, -1, &r, format);
    SetTextColor(dc, old_colour);
    SetBkMode(dc, old_mode);
    if (made)
        SelectObject(dc, old);
}

bool cfg_item_needs_draw(const DRAWITEMSTRUCT *dis)
{
    return dis && dis->itemID != (UINT)-1 && (dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0;
}

void cfg_item_draw_number(cfg_item_fonts *fonts, HDC dc, const DRAWITEMSTRUCT *dis, int pixel_height)
{
    wchar_t number[16];
    _snwprintf(number, 15, L"# %i", (int)dis->itemID + 1);
    number[15] = 0;
    const bool selected = (dis->itemState & ODS_SELECTED) != 0;
    const COLORREF colour = selected ? 0xC08080 : (dis->itemID & 1) ? 0xFFC0C0 : 0xFFD0D0;
    cfg_item_text(fonts, dc, 0, 0, cfg_item_width(dis) - 4, cfg_item_height(dis) - 4, number,
                  {font_ui_face(), pixel_height, CFG_FONT_BOLD | CFG_FONT_CLEARTYPE}, colour,
                  DT_BOTTOM | DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);
}

HICON cfg_own_icon()
{
    HICON icon = LoadIconW(cfg_instance, MAKEINTRESOURCEW(IDI_CONFIG));
    return icon ? icon : LoadIconW(nullptr, IDI_APPLICATION);
}

int cfg_item_draw_assoc(const DRAWITEMSTRUCT *dis, rst_image *img, const wchar_t *ext, const wchar_t *desc,
                        const wchar_t *program, bool ticked)
{
    if (!cfg_item_needs_draw(dis))
        return 0;
    if (!cfg_item_image_fit(img, dis) || !rst_lock(img, 0))
        return 0;
    const uint32_t fill = (dis->itemState & ODS_SELECTED) ? CFG_ASSOC_FILL_SELECTED
                          : (dis->itemID & 1)             ? CFG_ASSOC_FILL_ODD
                                                          : CFG_ASSOC_FILL_EVEN;
    rst_fill_rect_plain(img, (int32_t)img->width - 1, (int32_t)img->height - 1, fill);
    rst_unlock(img, 0);

    const int32_t cell = ticked ? 0 : RST_STRIP_CELL;
    rst_strip_burn_cell(img, cell, cell + RST_STRIP_CELL - 1);

    const int w = cfg_item_width(dis);
    HDC dc = nullptr;
    if (rst_get_dc(img, &dc)) {
        const UINT line = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
        cfg_item_text(&cfg_item_assoc_fonts, dc, 26, 0, 70, 24, ext, {L"Arial", 14, CFG_FONT_BOLD | CFG_FONT_CLEARTYPE},
                      RGB(0, 0, 0), line);
        cfg_item_text(&cfg_item_assoc_fonts, dc, 72, 0, w - 72, 24, desc, {L"Arial", 12, CFG_FONT_ITALIC}, 0x006600,
                      line);
        cfg_item_text(&cfg_item_assoc_fonts, dc, w - 72, 0, w - 4, 24, program, {L"Arial", 12, 0}, 0x000066,
                      line | DT_RIGHT);
        rst_release_dc(img, &dc);
    }
    cfg_item_copy_to_screen(img, dis);
    return 1;
}
