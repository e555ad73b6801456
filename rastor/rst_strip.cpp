// The check-box strip of the associations list: loading it from a bitmap and burning a cell into an item.
#include "rst_item.h"

#include "rst_blit_map.h"
#include "rst_internal.h"
#include "rst_fill.h"
#include "rst_image_ops.h"
#include "rst_kernels.h"

rst_image rst_strip_image;

// The strip is loaded like any image from a bitmap (scaled when the engine makes it smaller, the
// transparency byte cleared unless the bitmap has one).
int rst_strip_load_hbitmap(HBITMAP bitmap)
{
    return rst_image_from_hbitmap(&rst_strip_image, bitmap);
}

int rst_strip_clear_alpha(int32_t x, int32_t y)
{
    return rst_fill_rect_mode(&rst_strip_image, 0, 0, x, y, 0x00FFFFFFu, RST_MODE_AND, 0);
}

int rst_strip_burn_cell(rst_image *img, int32_t first, int32_t last)
{
    rst_image *strip = &rst_strip_image;
    rst_thread_ctx *ctx = rst_get_thread_ctx();
    ctx->status = RST_ST_ARG;
    if (!img || last < first || !rst_image_refresh(img) || !rst_image_refresh(strip))
        return 0;
    if (last < 0 || first > (int32_t)strip->width - 1)
        return 0;
    if (!rst_blit_lock_pair(ctx, img, strip))
        return 0;
    const int64_t span = (int64_t)last - first + 1;
    for (int32_t sy = 0; sy < RST_STRIP_CELL; ++sy) {
        const int32_t ty = 4 + sy;
        if ((uint32_t)ty >= img->height || (uint32_t)sy >= strip->height)
            continue;
        uint32_t *target = rst_row(img, ty);
        const uint32_t *source = rst_row(strip, sy);
        for (int32_t tx = 4; tx < 4 + RST_STRIP_CELL; ++tx) {
            const int64_t sx = first + (tx - 4) * span / RST_STRIP_CELL;
            if ((uint32_t)tx >= img->width || sx < 0 || sx >= (int64_t)strip->width)
                continue;
            rst_k_px_burn(&target[tx], source[sx]);
        }
    }
    rst_blit_end(img, strip);
    return 1;
}
