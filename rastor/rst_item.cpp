// Fills anchored at the image's origin and the rounded fill and frame of Config's list items.
#include "rst_item.h"

#include "rst_aa.h"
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
    rst_thread_ctx *ctx = rst_get_thread_ctx();
    ctx->status = RST_ST_ARG;
    rst_rect r;
    if (!img || (uintptr_t)img->pixels <= 0x10000 || !rst_prepare_rect(img, ctx, 0, 0, x, y, 0, &r))
        return 0;
    ctx->status = RST_ST_OK;
    for (int32_t row = r.y1; row <= r.y2; ++row)
        rst_k_fill_span(rst_row(img, row), value, r.x1, r.x2);
    return 1;
}
