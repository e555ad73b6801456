// The decoder's memory image copied into the developed 16-bit image.
#include "raw_take.h"
#include <windows.h>
#include <string.h>
#include <algorithm>

// The display image mirrors the 16-bit image pixel for pixel; the engine makes nothing larger.
static const uint64_t raw_max_side = 65536;
static const uint64_t raw_max_pixels = 100000000;

static bool raw48_size_allowed(uint64_t w, uint64_t h)
{
    return w <= raw_max_side && h <= raw_max_side && w * h <= raw_max_pixels;
}

raw_take_result raw48_check_declared(const LibRaw *lr)
{
    const libraw_image_sizes_t &s = lr->imgdata.sizes;
    // Unpacking widens the raw buffer to the picture and its margins where the file declares a
    // smaller raw area.
    uint64_t raw_w = std::max<uint64_t>(s.raw_width, (uint64_t)s.width + s.left_margin);
    uint64_t raw_h = std::max<uint64_t>(s.raw_height, (uint64_t)s.height + s.top_margin);
    int w = 0, h = 0, colors = 0, bps = 0;
    lr->get_mem_image_format(&w, &h, &colors, &bps);
    if (!raw48_size_allowed(raw_w, raw_h) || !raw48_size_allowed(w > 0 ? (uint64_t)w : 0, h > 0 ? (uint64_t)h : 0))
        return RAW_TAKE_TOO_LARGE;
    return RAW_TAKE_OK;
}

void raw48_release(raw48_image *img)
{
    if (img->pixels)
        GlobalFree(img->pixels);
    img->pixels = nullptr;
}

const wchar_t *raw48_take_error_text(raw_take_result r)
{
    switch (r) {
    case RAW_TAKE_TOO_LARGE:
        return L"RAW ERROR\nImage too large (over 100 megapixels or 65536 pixels a side)";
    case RAW_TAKE_NO_MEMORY:
        return L"RAW ERROR\nOut of Memory";
    default:
        return L"RAW ERROR\nUnsupported image layout (not 16-bit RGB or grey)";
    }
}

// One sample per pixel at the start of the block spread to three, from the last pixel back: pixel
// i's samples land at 3i..3i+2, never on a sample still to be read.
static void raw48_expand_grey(uint16_t *p, uint64_t pixels)
{
    for (uint64_t i = pixels; i-- > 0;)
        p[3 * i] = p[3 * i + 1] = p[3 * i + 2] = p[i];
}

raw_take_result raw48_take_source(const raw_take_source *src, raw48_image *out, HGLOBAL *spare)
{
    out->pixels = nullptr;
    if (!src || src->bits != 16 || (src->colors != 3 && src->colors != 1) || src->width == 0 || src->height == 0)
        return RAW_TAKE_LAYOUT;
    uint64_t w = src->width, h = src->height;
    if (!raw48_size_allowed(w, h))
        return RAW_TAKE_TOO_LARGE;
    uint64_t row_bytes = w * (uint64_t)src->colors * 2;
    if (src->data_size < row_bytes * h)
        return RAW_TAKE_LAYOUT;

    uint64_t bytes = w * h * RAW48_BYTES_PER_PIXEL;
    HGLOBAL block = nullptr;
    if (spare && *spare) {
        uint64_t held = GlobalSize(*spare);
        if (held >= bytes && held - bytes <= bytes / 8) {
            block = *spare;
            *spare = nullptr;
        }
    }
    if (!block)
        block = GlobalAlloc(GMEM_FIXED, (SIZE_T)bytes);
    if (!block)
        return RAW_TAKE_NO_MEMORY;
    if (!src->write(src->ctx, block, row_bytes)) {
        GlobalFree(block);
        return RAW_TAKE_LAYOUT;
    }
    if (src->colors == 1)
        raw48_expand_grey((uint16_t *)block, w * h);
    out->width = (uint32_t)w;
    out->height = (uint32_t)h;
    out->stride = (uint32_t)(w * RAW48_BYTES_PER_PIXEL);
    out->pixels = block;
    return RAW_TAKE_OK;
}

static bool raw48_write_processed(void *ctx, void *dst, uint64_t row_bytes)
{
    return ((raw_decoder *)ctx)->copy_processed(dst, (int)row_bytes) == LIBRAW_SUCCESS;
}

raw_take_result raw48_take_processed(raw_decoder *lr, raw48_image *out, HGLOBAL *spare)
{
    int w = 0, h = 0, colors = 0, bps = 0;
    lr->get_mem_image_format(&w, &h, &colors, &bps);
    raw_take_source src = {};
    src.width = w > 0 ? (uint32_t)w : 0;
    src.height = h > 0 ? (uint32_t)h : 0;
    src.colors = colors;
    src.bits = bps;
    src.data_size = (uint64_t)src.width * src.height * (colors > 0 ? (uint64_t)colors : 0) * 2;
    src.write = raw48_write_processed;
    src.ctx = lr;
    return raw48_take_source(&src, out, spare);
}
