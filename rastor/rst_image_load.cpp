// Loading a GDI bitmap into an image: DIB transfer, with a scaled copy and a drawn fall-back.
#include "rst_image_ops.h"
#include "rst_internal.h"
#include "rst_fill.h"

#include <string.h>

static int WINAPI real_get_dibits(HDC dc, HBITMAP bm, UINT first, UINT lines, LPVOID bits, LPBITMAPINFO bi, UINT use)
{
    return GetDIBits(dc, bm, first, lines, bits, bi, use);
}

static HANDLE WINAPI real_copy_image(HANDLE h, UINT type, int cx, int cy, UINT flags)
{
    return CopyImage(h, type, cx, cy, flags);
}

static BOOL WINAPI real_stretch_blt(HDC dst, int dx, int dy, int dw, int dh, HDC src, int sx, int sy, int sw, int sh,
                                    DWORD rop)
{
    return StretchBlt(dst, dx, dy, dw, dh, src, sx, sy, sw, sh, rop);
}

static void WINAPI real_sleep(DWORD ms)
{
    Sleep(ms);
}

const rst_bitmap_calls rst_bitmap_system = {real_get_dibits, real_copy_image, real_stretch_blt, real_sleep};
rst_bitmap_calls rst_bitmap = rst_bitmap_system;

// The bitmap's description, only for a handle that really is a bitmap.
static bool read_bitmap(HBITMAP bitmap, BITMAP *bm)
{
    if (!bitmap || GetObjectType(bitmap) != OBJ_BITMAP)
        return false;
    memset(bm, 0, sizeof *bm);
    return GetObjectW(bitmap, sizeof *bm, bm) == (int)sizeof *bm;
}

static int32_t abs32(LONG v)
{
    return v < 0 ? -(int32_t)v : (int32_t)v;
}

// Draws the bitmap onto img's DC with halftoning, for bitmaps GetDIBits will not hand over.
static bool draw_bitmap(rst_image *img, HBITMAP bitmap, const BITMAP &bm)
{
    HDC dc = 0;
    if (!rst_get_dc(img, &dc) || !dc)
        return false;
    bool ok = false;
    HDC mem = CreateCompatibleDC(dc);
    if (mem) {
        HGDIOBJ old_bitmap = SelectObject(mem, bitmap);
        int old_mode = SetStretchBltMode(dc, HALFTONE);
        SetBrushOrgEx(dc, 0, 0, nullptr);
        for (int attempt = 0; attempt < 10 && !ok; ++attempt) {
            if (attempt > 0) {
                GdiFlush();
                rst_bitmap.sleep(10);
            }
            ok = rst_bitmap.stretch_blt(dc, 0, 0, (int)img->width, (int)img->height, mem, 0, 0, abs32(bm.bmWidth),
                                        abs32(bm.bmHeight), SRCCOPY) != 0;
        }
        if (old_mode)
            SetStretchBltMode(dc, old_mode);
        // The memory DC goes; the bitmap it held stays with whoever owns it.
        if (old_bitmap)
            SelectObject(mem, old_bitmap);
        DeleteDC(mem);
    }
    rst_release_dc(img, &dc);
    return ok;
}

int rst_image_from_hbitmap(rst_image *img, HBITMAP bitmap)
{
    rst_thread_ctx *ctx = rst_enter_image(img);
    if (!ctx)
        return 0;
    GdiFlush();
    ctx->status = RST_ST_ARG;
    BITMAP bm;
    if (!read_bitmap(bitmap, &bm))
        return 0;
    if (!rst_image_create(img, abs32(bm.bmWidth), abs32(bm.bmHeight)))
        return 0;
    rst_image_refresh(img);

    HBITMAP source = bitmap, copy = 0;
    bool ok = false;
    if ((int32_t)img->width != abs32(bm.bmWidth) || (int32_t)img->height != abs32(bm.bmHeight)) {
        copy = (HBITMAP)rst_bitmap.copy_image(bitmap, IMAGE_BITMAP, (int)img->width, (int)img->height,
                                              LR_CREATEDIBSECTION);
        if (!copy || !read_bitmap(copy, &bm))
            goto done;
        source = copy;
    }

    ctx = rst_get_thread_ctx();
    ctx->status = RST_ST_TRANSFER;
    if (rst_lock(img, 0)) {
        BITMAPINFO bi;
        memset(&bi, 0, sizeof bi);
        bi.bmiHeader.biSize = 40;
        bi.bmiHeader.biWidth = (LONG)img->width;
        bi.bmiHeader.biHeight = -(LONG)img->height;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        bi.bmiHeader.biSizeImage = img->width * img->height * 4;
        int lines = rst_bitmap.get_dibits(img->dc, source, 0, img->height, img->pixels, &bi, DIB_RGB_COLORS);
        rst_unlock(img, 0);
        ok = lines > 0 || draw_bitmap(img, source, bm);
    }
    if (ok) {
        const int depth = bm.bmPlanes * bm.bmBitsPixel;
        // Without a fourth byte of their own, bitmaps come out solid.
        if (depth != 32 && depth != 16 && rst_lock(img, 0)) {
            rst_fill_rect_mode(img, 0, 0, (int32_t)img->width - 1, (int32_t)img->height - 1, 0x00FFFFFFu, 2, 0);
            rst_unlock(img, 0);
        }
    }

done:
    if (copy)
        DeleteObject(copy);
    if (!ok) {
        if (rst_image_is_valid(img))
            rst_image_free(img);
        return 0;
    }
    return copy ? 3 : 1;
}
