// The information picture's size as its own headers declare it, read before anything is decoded.
#include "upd_dialogs.h"

static uint32_t pic_le16(const unsigned char *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8;
}

static uint32_t pic_le32(const unsigned char *p)
{
    return pic_le16(p) | pic_le16(p + 2) << 16;
}

static uint32_t pic_be16(const unsigned char *p)
{
    return (uint32_t)p[0] << 8 | p[1];
}

static int pic_bmp_size(uint32_t count, const unsigned char *b, int *width, int *height)
{
    // File header (14 bytes), then the info header whose first u32 is its own size.
    if (count < 18)
        return 0;
    uint32_t info = pic_le32(b + 14);
    if (info == 12) {
        // The old core header: unsigned 16-bit width and height.
        if (count < 14 + 12)
            return 0;
        *width = (int)pic_le16(b + 18);
        *height = (int)pic_le16(b + 20);
    } else if (info >= 16) {
        // Every later header holds signed 32-bit values; a negative height is a top-down picture of as
        // many rows.
        if (count < 14 + 16)
            return 0;
        int32_t w = (int32_t)pic_le32(b + 18), h = (int32_t)pic_le32(b + 22);
        if (w <= 0 || h == INT32_MIN)
            return 0;
        *width = w;
        *height = h < 0 ? -h : h;
    } else {
        return 0;
    }
    return *width > 0 && *height > 0;
}

static int pic_gif_size(uint32_t count, const unsigned char *b, int *width, int *height)
{
    // The logical screen, widened by every image descriptor that reaches beyond it: a loader may size
    // its bitmap by either.
    if (count < 13)
        return 0;
    uint32_t w = pic_le16(b + 6), h = pic_le16(b + 8);
    uint32_t at = 13;
    if (b[10] & 0x80)
        at += 3u << ((b[10] & 7) + 1);
    while (at < count && b[at] != 0x3B) {
        if (b[at] == 0x21) {
            at += 2; // introducer and label, then data sub-blocks
        } else if (b[at] == 0x2C) {
            if (count - at < 10)
                break;
            uint32_t right = pic_le16(b + at + 1) + pic_le16(b + at + 5);
            uint32_t bottom = pic_le16(b + at + 3) + pic_le16(b + at + 7);
            w = right > w ? right : w;
            h = bottom > h ? bottom : h;
            unsigned flags = b[at + 9];
            at += 10;
            if (flags & 0x80)
                at += 3u << ((flags & 7) + 1);
            at += 1; // the LZW code size, then data sub-blocks
        } else {
            break; // not a block this format has: a decoder stops here as well
        }
        while (at < count && b[at] != 0)
            at += 1u + b[at];
        at += 1;
    }
    *width = (int)w;
    *height = (int)h;
    return w > 0 && h > 0;
}

static int pic_is_jpeg_frame(unsigned marker)
{
    // SOF0..SOF15 less DHT (C4), JPG (C8) and DAC (CC); DHP (DE) heads a hierarchical picture.
    return (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) || marker == 0xDE;
}

static int pic_jpeg_size(uint32_t count, const unsigned char *b, int *width, int *height)
{
    // Marker segments after SOI, up to the first frame header; the scan data comes only after it.
    uint32_t at = 2;
    for (;;) {
        while (at < count && b[at] == 0xFF && at + 1 < count && b[at + 1] == 0xFF)
            ++at; // fill bytes
        if (at + 2 > count || b[at] != 0xFF)
            return 0;
        unsigned marker = b[at + 1];
        at += 2;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // markers without a length
        if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA)
            return 0; // a second SOI, the end or a scan before any frame header
        if (at + 2 > count)
            return 0;
        uint32_t length = pic_be16(b + at);
        if (length < 2 || length > count - at)
            return 0;
        if (pic_is_jpeg_frame(marker)) {
            // Precision, then height and width. A height of 0 is given later (DNL): unknown here.
            if (length < 7)
                return 0;
            *height = (int)pic_be16(b + at + 3);
            *width = (int)pic_be16(b + at + 5);
            return *width > 0 && *height > 0;
        }
        at += length;
    }
}

int pic_header_size(uint32_t count, const void *data, int *width, int *height)
{
    *width = *height = 0;
    const unsigned char *b = static_cast<const unsigned char *>(data);
    if (!data || !pic_has_known_signature(count, data))
        return 0;
    int ok;
    if (b[0] == 'B')
        ok = pic_bmp_size(count, b, width, height);
    else if (b[0] == 0xFF)
        ok = pic_jpeg_size(count, b, width, height);
    else
        ok = pic_gif_size(count, b, width, height);
    if (!ok)
        *width = *height = 0;
    return ok;
}
