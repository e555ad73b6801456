// Edit > Copy: the private layer block and the CF_DIB on the clipboard, or clipboard.bin when the
// clipboard takes neither.
#include "clip_export.h"
#include <shlobj.h>
#include <string.h>

#include "file_safe.h"
#include "file_util.h"
#include "path_util.h"
#include "view_bubble.h"

UINT clip_format_id;
wchar_t clip_file_path[FILE_PATH_CHARS];

static BOOL clip_real_beep(DWORD frequency, DWORD milliseconds)
{
    return Beep(frequency, milliseconds);
}

static BOOL clip_real_message_beep(UINT type)
{
    return MessageBeep(type);
}

const clip_sys_calls clip_sys_system = {clip_real_beep, clip_real_message_beep};
clip_sys_calls clip_sys = clip_sys_system;

static const int clip_notice_ms = 3500;

static void clip_put_u32(uint8_t *p, uint32_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
    p[2] = (uint8_t)(v >> 16);
    p[3] = (uint8_t)(v >> 24);
}

// Bytes of the pixel words of a width x height image, or 0 when a block holding them and `extra` more
// bytes would not fit 32 bits (the block's size is reported as u32) or the address space.
static uint64_t clip_pixel_bytes(uint32_t width, uint32_t height, uint64_t extra, bool *fits)
{
    uint64_t bytes = (uint64_t)width * height * 4;
    *fits = bytes + extra <= 0xFFFFFFFFu && bytes + extra <= (uint64_t)SIZE_MAX;
    return bytes;
}

// The locked copy still has the geometry the block was sized for.
static bool clip_same_size(const rst_image *locked, uint32_t width, uint32_t height)
{
    return locked->width == width && locked->height == height && locked->stride >= width;
}

uint32_t clip_build_block(const rst_image *image, HGLOBAL *out, const wchar_t *name, const void *meta,
                          uint32_t meta_size)
{
    if (!out)
        return 0;
    *out = nullptr;
    if (!image)
        return 0;
    rst_image img = *image;
    rst_image_refresh(&img);
    uint32_t width = img.width, height = img.height;
    bool fits = false;
    uint64_t pixel_bytes = clip_pixel_bytes(width, height, CLIP_BLOCK_HEADER + (uint64_t)meta_size + 16, &fits);
    if (!fits)
        return 0;
    uint32_t size = (uint32_t)(CLIP_BLOCK_HEADER + pixel_bytes + meta_size);
    HGLOBAL block = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, (SIZE_T)size + 16);
    if (!block)
        return 0;
    uint8_t *b = (uint8_t *)block;
    memcpy(b, "CLiP", 4);
    clip_put_u32(b + 4, width);
    clip_put_u32(b + 8, height);
    clip_put_u32(b + 12, 0);
    clip_put_u32(b + 16, meta_size);
    for (uint32_t i = 0; name && i < CLIP_NAME_CHARS - 1 && name[i]; ++i) {
        b[20 + 2 * i] = (uint8_t)name[i];
        b[21 + 2 * i] = (uint8_t)(name[i] >> 8);
    }
    uint32_t *pixels = rst_lock(&img, 0);
    if (pixels) {
        if (clip_same_size(&img, width, height))
            for (uint32_t y = 0; y < height; ++y)
                memcpy(b + CLIP_BLOCK_HEADER + (size_t)y * width * 4, pixels + (size_t)y * img.stride,
                       (size_t)width * 4);
        rst_unlock(&img, 0);
    }
    if (meta && meta_size)
        memcpy(b + CLIP_BLOCK_HEADER + pixel_bytes, meta, meta_size);
    *out = block;
    return size;
}

UINT clip_init_paths()
{
    clip_format_id = RegisterClipboardFormatW(L"KaldrisDrawKDS.Layer");
    wchar_t path[FILE_PATH_CHARS];
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path)))
        return 0;
    path_join(path, L"Kaldris Draw KDS\\clipboard.bin");
    if (!path[0])
        return 0;
    wcscpy(clip_file_path, path);
    file_make_dirs(clip_file_path);
    return clip_format_id;
}

// Offers the private block under clip_format_id. True when the clipboard took it.
static bool clip_offer_block(const rst_image *image, const wchar_t *name, const void *meta, uint32_t meta_size)
{
    HGLOBAL built = nullptr;
    uint32_t size = clip_build_block(image, &built, name, meta, meta_size);
    bool taken = false;
    if (size) {
        HGLOBAL shared = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size);
        void *dst = shared ? GlobalLock(shared) : nullptr;
        if (dst) {
            memcpy(dst, built, size);
            GlobalUnlock(shared);
            taken = SetClipboardData(clip_format_id, shared) != nullptr;
        }
        // Once taken, the block belongs to the clipboard.
        if (shared && !taken)
            GlobalFree(shared);
    }
    if (built)
        GlobalFree(built);
    return taken;
}

// Header, masks and pixels of the CF_DIB; dib is zero-filled.
static void clip_fill_dib(uint8_t *dib, const uint32_t *pixels, uint32_t width, uint32_t height, uint32_t stride)
{
    clip_put_u32(dib + 0, 40);
    clip_put_u32(dib + 4, width);
    clip_put_u32(dib + 8, height); // positive: the bottom row comes first
    dib[12] = 1;                   // planes
    dib[14] = 32;                  // bits per pixel
    clip_put_u32(dib + 16, BI_BITFIELDS);
    clip_put_u32(dib + 20, width * height * 4);
    clip_put_u32(dib + 40, 0x00FF0000u);
    clip_put_u32(dib + 44, 0x0000FF00u);
    clip_put_u32(dib + 48, 0x000000FFu);
    uint8_t *at = dib + CLIP_DIB_HEADER;
    for (uint32_t y = height; y-- > 0;) {
        const uint32_t *row = pixels + (size_t)y * stride;
        for (uint32_t x = 0; x < width; ++x, at += 4)
            clip_put_u32(at, row[x] ^ 0xFF000000u); // transparency to opacity
    }
}

// Offers the image as CF_DIB. True when the clipboard took it.
static bool clip_offer_dib(const rst_image *image)
{
    if (!image)
        return false;
    rst_image img = *image;
    rst_image_refresh(&img);
    uint32_t width = img.width, height = img.height;
    bool fits = false;
    uint64_t pixel_bytes = clip_pixel_bytes(width, height, CLIP_DIB_HEADER + CLIP_DIB_TAIL, &fits);
    if (!fits)
        return false;
    SIZE_T size = (SIZE_T)(pixel_bytes + CLIP_DIB_HEADER + CLIP_DIB_TAIL);
    HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size);
    if (!dib)
        return false;
    bool filled = false;
    uint8_t *dst = (uint8_t *)GlobalLock(dib);
    if (dst) {
        memset(dst, 0, size);
        uint32_t *pixels = rst_lock(&img, 0);
        if (pixels) {
            filled = clip_same_size(&img, width, height);
            if (filled)
                clip_fill_dib(dst, pixels, width, height, img.stride);
            rst_unlock(&img, 0);
        }
        // The clipboard takes the block unlocked.
        GlobalUnlock(dib);
    }
    bool taken = filled && SetClipboardData(CF_DIB, dib) != nullptr;
    if (!taken)
        GlobalFree(dib);
    return taken;
}

// Writes the private block to clipboard.bin. True when all of it was written.
static bool clip_write_file(const rst_image *image, const wchar_t *name, const void *meta, uint32_t meta_size)
{
    HGLOBAL built = nullptr;
    uint32_t size = clip_build_block(image, &built, name, meta, meta_size);
    bool written = false;
    if (size && clip_file_path[0]) {
        // The common data folder is writable by every user. The old file was deleted before the copy
        // began, so the file is made new: a link placed at this name meanwhile makes the write fail
        // instead of writing through it.
        HANDLE h = file_create_new(clip_file_path, 0);
        if (h != INVALID_HANDLE_VALUE) {
            DWORD done = 0;
            written = WriteFile(h, built, size, &done, nullptr) && done == size;
            CloseHandle(h);
        }
    }
    if (built)
        GlobalFree(built);
    return written;
}

int clip_copy_image(const rst_image *image, HWND owner, const wchar_t *name, const void *meta, uint32_t meta_size)
{
    clip_init_paths();
    // When the clipboard cannot be opened, neither format can be offered and the file takes the copy.
    bool open = OpenClipboard(owner) != FALSE;
    if (open)
        EmptyClipboard();
    // The file exists only after a copy that had to use it.
    if (clip_file_path[0])
        DeleteFileW(clip_file_path);
    bool taken = false;
    if (open) {
        taken = clip_offer_block(image, name, meta, meta_size);
        taken = clip_offer_dib(image) || taken;
        CloseClipboard();
    }
    if (taken) {
        view_show_bubble(L"CLIPBOARD\nImage copied to SYSTEM clipboard", clip_notice_ms);
        return 1;
    }
    clip_sys.beep(2000, 200);
    if (clip_write_file(image, name, meta, meta_size)) {
        view_show_bubble(L"CLIPBOARD\nImage copied to INTERNAL clipboard", clip_notice_ms);
        return 1;
    }
    clip_sys.message_beep(MB_ICONHAND);
    view_show_bubble(L"CLIPBOARD ERROR\nImage NOT copied!", clip_notice_ms);
    return 0;
}
