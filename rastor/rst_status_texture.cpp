// Tiling of the status-bar texture across the top rows of an image.
#include "rst_fill.h"
#include "rst_internal.h"

int rst_tile_status_texture(rst_image *img, int32_t x_end)
{
    rst_thread_ctx *ctx = rst_get_thread_ctx();
    ctx->status = RST_ST_ARG;
    if (x_end < 0)
        return 0;
    if (!rst_image_refresh(img) || !rst_image_refresh(&status_texture))
        return 0;
    if (img->width == 0)
        return 0;
    // A texture with no columns or rows has nothing to tile (and would divide by zero).
    uint32_t pw = status_texture.width < 2 ? status_texture.width : 2;
    const uint32_t rows = STATUS_BAR_HEIGHT;
    uint32_t ph = status_texture.height < rows ? status_texture.height : rows;
    if (pw == 0 || ph == 0)
        return 0;
    ctx->status = RST_ST_IMAGE;
    if (!rst_lock(img, 0))
        return 0;
    if (!rst_lock(&status_texture, 0)) {
        rst_unlock(img, 0);
        return 0;
    }
    int64_t x1 = ctx->clip_left > 0 ? ctx->clip_left : 0;
    int64_t x2 = x_end;
    if (x2 > (int64_t)img->width - 1)
        x2 = (int64_t)img->width - 1;
    if (x2 > ctx->clip_right)
        x2 = ctx->clip_right;
    for (int32_t y = 0; y < STATUS_BAR_HEIGHT; ++y) {
        if ((uint32_t)y >= img->height || y < ctx->clip_top || y > ctx->clip_bottom)
            continue;
        uint32_t *row = rst_row(img, y);
        const uint32_t *tex = rst_row(&status_texture, (int32_t)((uint32_t)y % ph));
        for (int64_t x = x1; x <= x2; ++x)
            row[x] = tex[(uint32_t)x % pw];
    }
    rst_unlock(&status_texture, 0);
    rst_unlock(img, 0);
    return 1;
}
