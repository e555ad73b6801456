// The check-box strip of the associations list: loading it from a bitmap and burning a cell into an item.
#include "rst_item.h"

#include "rst_internal.h"
#include "rst_kernels.h"

rst_image rst_strip_image;

static bool rst_strip_read_bits(HBITMAP bitmap)
{
    rst_image *strip = &rst_strip_image;
    if (!rst_lock(strip, 0))
        return false;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = (LONG)strip->width;
    info.bmiHeader.biHeight = -(LONG)strip->height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // The strip's rows are contiguous only when the stride equals the width; read row by row otherwise.
    bool ok = true;
    HDC screen = GetDC(nullptr);
    if (strip->stride == strip->width) {
        ok = GetDIBits(screen, bitmap, 0, strip->height, strip->pixels, &info, DIB_RGB_COLORS) == (int)strip->height;
    } else {
        for (uint32_t y = 0; ok && y < strip->height; ++y)
            ok = GetDIBits(screen, bitmap, strip->height - 1 - y, 1, rst_row(strip, (int32_t)y), &info,
                           DIB_RGB_COLORS) == 1;
    }
    ReleaseDC(nullptr, screen);
    rst_unlock(strip, 0);
    return ok;
}

// Draws the bitmap into the strip's DC; a DC that is momentarily busy gets a few more tries.
static bool rst_strip_stretch(HBITMAP bitmap, int32_t bm_width, int32_t bm_height)
{
    rst_image *strip = &rst_strip_image;
    for (int attempt = 0; attempt < 10; ++attempt) {
        HDC source = CreateCompatibleDC(strip->dc);
        bool ok = false;
        if (source) {
            HGDIOBJ old = SelectObject(source, bitmap);
            int old_mode = SetStretchBltMode(strip->dc, HALFTONE);
            SetBrushOrgEx(strip->dc, 0, 0, nullptr);
            ok = StretchBlt(strip->dc, 0, 0, (int)strip->width, (int)strip->height, source, 0, 0, bm_width, bm_height,
                            SRCCOPY) != 0;
            SetStretchBltMode(strip->dc, old_mode);
            SelectObject(source, old);
            DeleteDC(source);
        }
        if (ok)
            return true;
        GdiFlush();
        Sleep(10);
    }
    return false;
}

int rst_strip_load_hbitmap(HBITMAP bitmap)
{
    rst_thread_ctx *ctx = rst_get_thread_ctx();
    ctx->status = RST_ST_ARG;
    BITMAP desc;
    if (!bitmap || GetObjectW(bitmap, sizeof(desc), &desc) != (int)sizeof(desc))
        return 0;
    ctx->status = RST_ST_IMAGE;
    if (!rst_image_create(&rst_strip_image, desc.bmWidth, desc.bmHeight))
        return 0;
    HBITMAP scaled = nullptr;
    HBITMAP source = bitmap;
    if ((LONG)rst_strip_image.width != desc.bmWidth || (LONG)rst_strip_image.height != desc.bmHeight) {
        scaled = (HBITMAP)CopyImage(bitmap, IMAGE_BITMAP, (int)rst_strip_image.width, (int)rst_strip_image.height,
                                    LR_CREATEDIBSECTION);
        if (scaled)
            source = scaled;
    }
    rst_get_thread_ctx()->status = RST_ST_TRANSFER;
    bool ok =
        rst_strip_read_bits(source) || rst_strip_stretch(source, scaled ? (int32_t)rst_strip_image.width : desc.bmWidth,
                                                         scaled ? (int32_t)rst_strip_image.height : desc.bmHeight);
    if (ok && desc.bmBitsPixel != 16 && desc.bmBitsPixel != 32)
        rst_strip_clear_alpha((int32_t)rst_strip_image.width - 1, (int32_t)rst_strip_image.height - 1);
    if (scaled)
        DeleteObject(scaled);
    if (!ok) {
        rst_image_free(&rst_strip_image);
        return 0;
    }
    rst_get_thread_ctx()->status = RST_ST_OK;
    return scaled ? 3 : 1;
}

int rst_strip_clear_alpha(int32_t x, int32_t y)
{
    rst_image *strip = &rst_strip_image;
    rst_thread_ctx *ctx = rst_get_thread_ctx();
    ctx->status = RST_ST_ARG;
    rst_rect r;
    if ((uintptr_t)strip->pixels <= 0x10000 || !rst_prepare_rect(strip, ctx, 0, 0, x, y, 0, &r))
        return 0;
    ctx->status = RST_ST_OK;
    for (int32_t row = r.y1; row <= r.y2; ++row) {
        uint32_t *p = rst_row(strip, row);
        for (int32_t col = r.x1; col <= r.x2; ++col)
            p[col] &= 0x00FFFFFFu;
    }
    return 1;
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
    ctx = rst_get_thread_ctx();
    ctx->status = RST_ST_IMAGE;
    if (!rst_lock(img, 0))
        return 0;
    if (!rst_lock(strip, 0)) {
        rst_unlock(img, 0);
        return 0;
    }
    ctx->status = RST_ST_OK;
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
    rst_unlock(strip, 0);
    rst_unlock(img, 0);
    ctx->status = RST_ST_OK;
    return 1;
}
