// Drawing one item of the file associations list: tick box, extension, description and program,
// composed off screen so the item never flickers.
#include "assoc_item.h"

#include <stdint.h>

#include "assoc.h"
#include "rst_core.h"

uint32_t assoc_item_background(UINT item_id, int selected)
{
    if (selected)
        return 0x00CCEECC;
    return (item_id & 1) ? 0x00FFFFFF : 0x00F7F7FF;
}

// One single-line text, vertically centred, in its own font.
static void assoc_item_text(HDC dc, const wchar_t *text, RECT rect, int height, int weight, BOOL italic,
                            COLORREF colour, UINT align)
{
    HFONT font = CreateFontW(-height, 0, 0, 0, weight, italic, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Arial");
    HGDIOBJ old = SelectObject(dc, font);
    SetTextColor(dc, colour);
    DrawTextW(dc, text, -1, &rect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | align);
    SelectObject(dc, old);
    DeleteObject(font);
}

int assoc_draw_item(const DRAWITEMSTRUCT *dis, rst_image *img)
{
    if (!dis || (dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) == 0 || dis->itemID == (UINT)-1)
        return 0;
    int width = dis->rcItem.right - dis->rcItem.left, height = dis->rcItem.bottom - dis->rcItem.top;
    if (width < 0)
        width = -width;
    if (height < 0)
        height = -height;
    if (width == 0 || height == 0)
        return 0;
    wchar_t text[ASSOC_ITEM_CHARS];
    LRESULT len = SendMessageW(dis->hwndItem, LB_GETTEXTLEN, dis->itemID, 0);
    if (len == LB_ERR || len >= ASSOC_ITEM_CHARS)
        return 0;
    SendMessageW(dis->hwndItem, LB_GETTEXT, dis->itemID, reinterpret_cast<LPARAM>(text));
    assoc_row row;
    if (!assoc_split_row(text, &row) || row.index < 0)
        return 0;

    if (!rst_image_refresh(img) || img->width != (uint32_t)width || img->height != (uint32_t)height) {
        rst_image_free(img);
        if (!rst_image_create(img, width, height))
            return 0;
    }
    uint32_t *px = rst_lock(img, 0);
    if (!px)
        return 0;
    uint32_t fill = assoc_item_background(dis->itemID, (dis->itemState & ODS_SELECTED) != 0);
    for (uint32_t y = 0; y < img->height; ++y)
        for (uint32_t x = 0; x < img->width; ++x)
            px[(size_t)y * img->stride + x] = fill;
    rst_unlock(img, 0);

    HDC dc = nullptr;
    if (!rst_get_dc(img, &dc) || !dc)
        return 0;
    RECT box = {4, 4, 20, 20};
    DrawFrameControl(dc, &box, DFC_BUTTON,
                     DFCS_BUTTONCHECK | DFCS_FLAT | (assoc_selected[row.index] ? DFCS_CHECKED : 0));
    SetBkMode(dc, TRANSPARENT);
    assoc_item_text(dc, row.ext, RECT{26, 0, 70, 24}, 14, FW_BOLD, FALSE, RGB(0, 0, 0), DT_LEFT);
    assoc_item_text(dc, row.desc, RECT{72, 0, width - 72, 24}, 12, FW_NORMAL, TRUE, 0x006600, DT_LEFT);
    assoc_item_text(dc, row.program, RECT{width - 72, 0, width - 4, 24}, 12, FW_NORMAL, FALSE, 0x000066, DT_RIGHT);
    rst_release_dc(img, &dc);
    rst_blit_to_dc(dis->hDC, dis->rcItem.left, dis->rcItem.top, dis->rcItem.right - 1, dis->rcItem.bottom - 1, img, 0,
                   0, width - 1, height - 1);
    return 1;
}
