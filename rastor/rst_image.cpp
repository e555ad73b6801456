// Images backed by DIB sections: creation, validity, refresh, pixel locks, GDI access, release.
#include "rst_internal.h"

#include <math.h>
#include <string.h>

#include "fault_guard.h"

const rst_dib_calls rst_dib_system = {CreateDIBSection};
rst_dib_calls rst_dib = rst_dib_system;

// Images made by rst_image_create and not yet freed, on every thread.
static volatile LONG rst_live_images;

long rst_image_live_count()
{
    return InterlockedCompareExchange(&rst_live_images, 0, 0);
}

// A view's parent chain is bounded so that a record pointing back at itself ends.
static const int rst_max_view_depth = 16;

static bool rst_has_pixels(const rst_image *img)
{
    return reinterpret_cast<uintptr_t>(img->pixels) > 0x10000;
}
static int rst_kind(const rst_image *img)
{
    return img->kind & RST_KIND_MASK;
}

rst_thread_ctx *rst_enter_image(const rst_image *img)
{
    rst_thread_ctx *ctx = rst_get_thread_ctx();
    ctx->status = RST_ST_IMAGE;
    if (!fault_probe_read(img, sizeof *img))
        return nullptr;
    ctx->status = RST_ST_OK;
    return ctx;
}

bool rst_limit_size(int32_t *width, int32_t *height)
{
    double w = *width, h = *height;
    bool reduced = false;
    if (w * h > 100000000.0) {
        double f = sqrt(100000000.0 / (w * h));
        w = trunc(w * f);
        h = trunc(h * f);
        reduced = true;
    }
    if (w > 65536.0) {
        h = trunc(h / w * 65536.0 + 0.5);
        w = 65536.0;
        reduced = true;
    } else if (h > 65536.0) {
        w = trunc(w / h * 65536.0 + 0.5);
        h = 65536.0;
        reduced = true;
    }
    // A very thin image must not lose a side altogether.
    *width = w < 1.0 ? 1 : (int32_t)w;
    *height = h < 1.0 ? 1 : (int32_t)h;
    return reduced;
}

// Re-reads geometry and pixel address from the DIB section. False when the section is gone.
static bool rst_read_dib(rst_image *img)
{
    if (GetObjectType(img->dib) != OBJ_BITMAP)
        return false;
    DIBSECTION ds;
    if (GetObjectW(img->dib, sizeof ds, &ds) != (int)sizeof ds)
        return false;
    img->width = (uint32_t)ds.dsBm.bmWidth;
    img->height = (uint32_t)(ds.dsBm.bmHeight < 0 ? -ds.dsBm.bmHeight : ds.dsBm.bmHeight);
    img->stride = (uint32_t)ds.dsBm.bmWidthBytes / 4;
    img->pixels = static_cast<uint32_t *>(ds.dsBm.bmBits);
    return true;
}

namespace {
struct create_step {
    rst_image *img;
    int32_t w, h;
    HANDLE section;
    bool ok;
};
} // namespace

// Steps that run under the fault guard: fill the record, make the DIB section (or one in a
// page-file section), and read it back.
static void rst_create_body(void *arg)
{
    create_step *s = static_cast<create_step *>(arg);
    rst_image *img = s->img;
    img->kind = RST_KIND_DIB;
    img->bits_per_pixel = 32;
    img->lock_count = 0;
    img->byte_size = (uint32_t)s->w * (uint32_t)s->h * 4u;

    BITMAPV5HEADER hdr;
    memset(&hdr, 0, sizeof hdr);
    hdr.bV5Size = sizeof hdr;
    hdr.bV5Width = s->w;
    hdr.bV5Height = -s->h; // rows top-down
    hdr.bV5Planes = 1;
    hdr.bV5BitCount = 32;
    hdr.bV5Compression = BI_RGB;
    hdr.bV5XPelsPerMeter = 3780;
    hdr.bV5YPelsPerMeter = 3780;
    hdr.bV5RedMask = 0x00FF0000;
    hdr.bV5GreenMask = 0x0000FF00;
    hdr.bV5BlueMask = 0x000000FF;
    hdr.bV5AlphaMask = 0xFF000000;
    hdr.bV5CSType = 0x73524742; // LCS_sRGB, spelled out: the header writes it as a multi-character constant
    const BITMAPINFO *bi = reinterpret_cast<const BITMAPINFO *>(&hdr);

    img->dib = rst_dib.create(img->dc, bi, DIB_RGB_COLORS, nullptr, nullptr, 0);
    if (!img->dib) {
        s->section =
            CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, SEC_COMMIT | PAGE_READWRITE, 0, img->byte_size, nullptr);
        if (s->section) {
            img->dib = rst_dib.create(img->dc, bi, DIB_RGB_COLORS, nullptr, s->section, 0);
            if (img->dib)
                img->kind |= RST_KIND_PAGEFILE;
        }
    }
    if (!img->dib)
        return;
    img->dc_bitmap = static_cast<HBITMAP>(GetCurrentObject(img->dc, OBJ_BITMAP));
    GdiFlush();
    s->ok = rst_read_dib(img);
}

int rst_image_create(rst_image *img, int32_t width, int32_t height)
{
    rst_thread_ctx *ctx = rst_enter_image(img);
    if (!ctx)
        return 0;
    if (rst_image_is_valid(img))
        rst_image_free(img);
    memset(img, 0, sizeof *img);
    ctx->status = RST_ST_ARG;
    if (width < 1 || height < 1)
        return 0;
    ctx->status = RST_ST_OK;

    HDC display = CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr);
    img->dc = CreateCompatibleDC(display);
    if (display)
        DeleteDC(display);
    if (!img->dc)
        return 0;

    bool reduced = rst_limit_size(&width, &height);
    create_step step = {img, width, height, nullptr, false};
    bool ran = fault_call_guarded(rst_create_body, &step, nullptr);
    if (!ran || !step.ok || !rst_has_pixels(img)) {
        // The page-file section handle, when the DIB section took it, is closed with it.
        if (img->dib)
            DeleteObject(img->dib);
        if (step.section)
            CloseHandle(step.section);
        DeleteDC(img->dc);
        memset(img, 0, sizeof *img);
        return 0;
    }
    // The section stays open for the life of the image; it is found again through the DIB
    // section when the image is freed.
    InterlockedIncrement(&rst_live_images);
    return reduced ? 3 : 1;
}

bool rst_image_is_valid(rst_image *img)
{
    if (!rst_enter_image(img))
        return false;
    switch (rst_kind(img)) {
    case RST_KIND_DIB: {
        DWORD dc_type = GetObjectType(img->dc);
        bool dc_ok = dc_type == OBJ_DC || dc_type == OBJ_MEMDC;
        bool dib_ok = GetObjectType(img->dib) == OBJ_BITMAP;
        if (dc_ok && dib_ok)
            return true;
        if (dc_ok != dib_ok)
            rst_image_free(img); // half broken: release what is left
        return false;
    }
    case RST_KIND_MEM:
    case RST_KIND_VIEW:
        return rst_has_pixels(img);
    default:
        return false;
    }
}

int rst_image_refresh(rst_image *img)
{
    rst_thread_ctx *ctx = rst_enter_image(img);
    if (!ctx)
        return 0;
    switch (rst_kind(img)) {
    case RST_KIND_DIB:
        ctx->status = RST_ST_IMAGE;
        if (!rst_read_dib(img))
            return 0;
        return rst_has_pixels(img) ? 1 : 0;
    case RST_KIND_MEM:
    case RST_KIND_VIEW:
        return rst_has_pixels(img) ? 1 : 0;
    default:
        return 0;
    }
}

static uint32_t *rst_lock_depth(rst_image *img, uint32_t flags, int depth)
{
    if (!rst_enter_image(img))
        return nullptr;
    switch (rst_kind(img)) {
    case RST_KIND_DIB: {
        // A nested lock trusts the cached address once one probe passes; the first lock of a
        // batch always asks GDI, so a moved or re-mapped section is followed.
        bool cached = img->pixels && img->lock_count > 0 && fault_probe_write(img->pixels, 4);
        if (!cached) {
            if (!rst_read_dib(img) || !img->pixels || !fault_probe_write(img->pixels, 4)) {
                rst_get_thread_ctx()->status = RST_ST_IMAGE;
                return nullptr;
            }
        }
        if (!(flags & RST_LOCK_UNCOUNTED) && img->lock_count < 255)
            ++img->lock_count;
        return img->pixels;
    }
    case RST_KIND_MEM:
        return rst_has_pixels(img) ? img->pixels : nullptr;
    case RST_KIND_VIEW:
        if (depth >= rst_max_view_depth || !rst_lock_depth(img->parent, flags, depth + 1))
            return nullptr;
        return img->pixels;
    default:
        return nullptr;
    }
}

uint32_t *rst_lock(rst_image *img, uint32_t flags)
{
    return rst_lock_depth(img, flags, 0);
}

static int rst_unlock_depth(rst_image *img, uint32_t flags, int depth)
{
    if (!rst_enter_image(img))
        return 0;
    switch (rst_kind(img)) {
    case RST_KIND_DIB:
        if (img->lock_count > 0)
            --img->lock_count;
        return 1;
    case RST_KIND_MEM:
        return 1;
    case RST_KIND_VIEW:
        return depth < rst_max_view_depth && rst_unlock_depth(img->parent, flags, depth + 1) ? 1 : 0;
    default:
        return 0;
    }
}

int rst_unlock(rst_image *img, uint32_t flags)
{
    return rst_unlock_depth(img, flags, 0);
}

HDC rst_get_dc(rst_image *img, HDC *out)
{
    rst_thread_ctx *ctx = rst_enter_image(img);
    if (!ctx)
        return nullptr;
    ctx->status = RST_ST_ARG;
    if (!out)
        return nullptr;
    ctx->status = RST_ST_OK;
    if (rst_kind(img) != RST_KIND_DIB)
        return nullptr;
    if (!rst_read_dib(img))
        return nullptr;
    if (GetCurrentObject(img->dc, OBJ_BITMAP) != img->dib)
        SelectObject(img->dc, img->dib);
    *out = img->dc;
    return img->dc;
}

int rst_release_dc(rst_image *img, HDC *dc_var)
{
    rst_thread_ctx *ctx = rst_enter_image(img);
    if (!ctx)
        return 0;
    if (rst_kind(img) != RST_KIND_DIB)
        return 0;
    ctx->status = RST_ST_ARG;
    if (!dc_var)
        return 0;
    ctx->status = RST_ST_OK;
    GdiFlush(); // GDI must have finished drawing into the pixels
    SelectObject(img->dc, img->dc_bitmap);
    *dc_var = nullptr;
    return 1;
}

int rst_image_free(rst_image *img)
{
    if (!rst_enter_image(img))
        return 0;
    if (rst_kind(img) == RST_KIND_DIB) {
        HANDLE section = nullptr;
        if (img->kind & RST_KIND_PAGEFILE) {
            DIBSECTION ds;
            if (GetObjectW(img->dib, sizeof ds, &ds) == (int)sizeof ds)
                section = ds.dshSection;
        }
        GdiFlush();
        if (img->dc) {
            SelectObject(img->dc, img->dc_bitmap);
            DeleteDC(img->dc);
        }
        if (img->dib)
            DeleteObject(img->dib);
        if (img->dc_bitmap)
            DeleteObject(img->dc_bitmap);
        if (section)
            CloseHandle(section);
        InterlockedDecrement(&rst_live_images);
    }
    memset(img, 0, sizeof *img);
    return 1;
}

int rst_blit_to_dc(HDC dst, int32_t dx1, int32_t dy1, int32_t dx2, int32_t dy2, rst_image *img, int32_t sx1,
                   int32_t sy1, int32_t sx2, int32_t sy2)
{
    if (!rst_enter_image(img))
        return 0;
    if (GetCurrentObject(img->dc, OBJ_BITMAP) != img->dib)
        SelectObject(img->dc, img->dib);
    int32_t dw = dx2 - dx1 + 1, dh = dy2 - dy1 + 1;
    int32_t sw = sx2 - sx1 + 1, sh = sy2 - sy1 + 1;
    if (dw == sw && dh == sh)
        return BitBlt(dst, dx1, dy1, dw, dh, img->dc, sx1, sy1, SRCCOPY);
    return StretchBlt(dst, dx1, dy1, dw, dh, img->dc, sx1, sy1, sw, sh, SRCCOPY);
}
