// Drawing one item of the file associations list: tick box, extension, description and program,
// composed off screen so the item never flickers.
#include "assoc_item.h"

#include "assoc.h"
#include "cfg_item_draw.h"

int assoc_draw_item(const DRAWITEMSTRUCT *dis, rst_image *img)
{
    if (!cfg_item_needs_draw(dis))
        return 0;
    wchar_t text[ASSOC_ITEM_CHARS];
    LRESULT len = SendMessageW(dis->hwndItem, LB_GETTEXTLEN, dis->itemID, 0);
    if (len == LB_ERR || len >= ASSOC_ITEM_CHARS)
        return 0;
    SendMessageW(dis->hwndItem, LB_GETTEXT, dis->itemID, reinterpret_cast<LPARAM>(text));
    assoc_row row;
    if (!assoc_split_row(text, &row) || row.index < 0 || row.index >= ASSOC_ROWS)
        return 0;
    return cfg_item_draw_assoc(dis, img, row.ext, row.desc, row.program, assoc_selected[row.index] != 0);
}
