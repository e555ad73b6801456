// Fills anchored at the image's origin and the rounded fill and frame of Config's list items.
#include "rst_item.h"

#include "rst_aa.h"
#include "rst_fill.h"
#include "rst_internal.h"
#include "rst_kernels.h"

int rst_fill_round_rect_aa_plain(rst_image *img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t rx, int32_t ry,
                                 uint32_t c_tl, uint32_t c_tr, uint32_t c_bl, uint32_t c_br)
{
    return rst_fill_round_rect_aa(img, x1, y1, x2, y2, rx, ry, c_tl, c_tr, c_bl, c_br, 0);
}

int rst_fill_round_rect_aa_frame(rst_image *img, int32_t x, int32_t y, int32_t rx, int32_t ry)
{
    return rst_fill_round_rect_aa_solid(img, 0, 0, x, y, rx, ry, 0x00AABBCCu);
}

int rst_fill_rect_plain(rst_image *img, int32_t x, int32_t y, uint32_t value)
{
    if (!img || (uintptr_t)img->pixels <= 0x10000) {
        rst_get_thread_ctx()->status = RST_ST_ARG;
        return 0;
    }
    return rst_fill_rect(img, 0, 0, x, y, value, 0);
}
