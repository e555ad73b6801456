// The decoder's memory image copied into the developed 16-bit image.
#include "raw_take.h"
#include <windows.h>
#include <string.h>

// The display image mirrors the 16-bit image pixel for pixel; the engine makes nothing larger.
static const uint64_t raw_max_side = 65536;
static const uint64_t raw_max_pixels = 100000000;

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

raw_take_result raw48_take(const libraw_processed_image_t *img, raw48_image *out, HGLOBAL *spare)
{
    out->pixels = nullptr;
    if (!img || img->type != LIBRAW_IMAGE_BITMAP || img->bits != 16 || (img->colors != 3 && img->colors != 1) ||
        img->width == 0 || img->height == 0)
        return RAW_TAKE_LAYOUT;
    uint64_t w = img->width, h = img->height;
    if (w > raw_max_side || h > raw_max_side || w * h > raw_max_pixels)
        return RAW_TAKE_TOO_LARGE;
    uint64_t src_bytes = w * h * img->colors * 2;
    if ((uint64_t)img->data_size < src_bytes)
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
    if (img->colors == 3) {
        // The memory image's rows are packed top first, as the 16-bit image keeps them.
        memcpy(block, img->data, (size_t)bytes);
    } else {
        const uint16_t *s = (const uint16_t *)img->data;
        uint16_t *d = (uint16_t *)block;
        for (uint64_t i = 0; i < w * h; i++, d += 3)
            d[0] = d[1] = d[2] = s[i];
    }
    out->width = (uint32_t)w;
    out->height = (uint32_t)h;
    out->stride = (uint32_t)(w * RAW48_BYTES_PER_PIXEL);
    out->pixels = block;
    return RAW_TAKE_OK;
}
