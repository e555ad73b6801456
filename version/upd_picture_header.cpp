// The information picture's size as its own headers declare it, read before anything is decoded.
#include "upd_picture_header.h"

#include <string.h>

#include "byte_order.h"

int pic_has_known_signature(uint32_t count, const void *data)
{
    const unsigned char *b = static_cast<const unsigned char *>(data);
    if (count >= 2 && b[0] == 'B' && b[1] == 'M')
        return 1;
    if (count >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF)
        return 1;
    if (count >= 6 && (memcmp(b, "GIF87a", 6) == 0 || memcmp(b, "GIF89a", 6) == 0))
        return 1;
    return 0;
}

static int pic_bmp_size(uint32_t count, const unsigned char *b, int *width, int *height)
{
    // File header (14 bytes), then the info header whose first u32 is its own size.
    if (count < 18)
        return 0;
    uint32_t info = le_get32(b + 14);
    if (info == 12) {
        // The old core header: unsigned 16-bit width and height.
        if (count < 14 + 12)
            return 0;
        *width = (int)le_get16(b + 18);
        *height = (int)le_get16(b + 20);
    } else if (info >= 16) {
        // Every later header holds signed 32-bit values; a negative height is a top-down picture of as
        // many rows.
        if (count < 14 + 16)
            return 0;
        int32_t w = (int32_t)le_get32(b + 18), h = (int32_t)le_get32(b + 22);
        if (w <= 0 || h == INT32_MIN)
            return 0;
        *width = w;
        *height = h < 0 ? -h : h;
    } else {
        return 0;
    }
    return *width > 0 && *height > 0;
}

// Walks a GIF's blocks as a decoder reads them, up to the trailer or the first byte that starts no block:
// the logical screen widened by every image descriptor that reaches beyond it (a loader may size its
// bitmap by either), the number of image descriptors (frames) and the data sub-blocks of extensions.
static int pic_gif_walk(uint32_t count, const unsigned char *b, int *width, int *height, uint32_t *frames,
                        uint32_t *extension_blocks)
{
    *frames = *extension_blocks = 0;
    if (count < 13)
        return 0;
    uint32_t w = le_get16(b + 6), h = le_get16(b + 8);
    uint32_t at = 13;
    if (b[10] & 0x80)
        at += 3u << ((b[10] & 7) + 1);
    while (at < count && b[at] != 0x3B) {
        const int extension = b[at] == 0x21;
        if (extension) {
            at += 2; // introducer and label, then data sub-blocks
        } else if (b[at] == 0x2C) {
            if (count - at < 10)
                break;
            *frames += 1;
            uint32_t right = le_get16(b + at + 1) + le_get16(b + at + 5);
            uint32_t bottom = le_get16(b + at + 3) + le_get16(b + at + 7);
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
        for (; at < count && b[at] != 0; at += 1u + b[at])
            *extension_blocks += (uint32_t)extension;
        at += 1;
    }
    *width = (int)w;
    *height = (int)h;
    return w > 0 && h > 0;
}

static int pic_gif_size(uint32_t count, const unsigned char *b, int *width, int *height)
{
    uint32_t frames, extension_blocks;
    return pic_gif_walk(count, b, width, height, &frames, &extension_blocks);
}

static int pic_is_jpeg_frame(unsigned marker)
{
    // SOF0..SOF15 less DHT (C4), JPG (C8) and DAC (CC); DHP (DE) heads a hierarchical picture.
    return (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) || marker == 0xDE;
}

static int pic_is_jpeg_restart(unsigned marker)
{
    return marker >= 0xD0 && marker <= 0xD7;
}

int pic_jpeg_walk(uint32_t count, const void *data, pic_jpeg_shape *shape)
{
    shape->width = shape->height = 0;
    shape->scans = 0;
    const unsigned char *b = static_cast<const unsigned char *>(data);
    if (!data || count < 2 || b[0] != 0xFF || b[1] != 0xD8)
        return 0;
    // The decoder goes on wherever a marker can be found, so the walk does as well: it ends only at the
    // end marker or the end of the data, and everything the decoder would pass through is counted.
    int framed = 0;
    uint32_t at = 2;
    for (;;) {
        while (at < count && b[at] != 0xFF)
            ++at; // stray bytes
        while (at < count && b[at] == 0xFF)
            ++at; // fill bytes
        if (at >= count)
            return 1;
        const unsigned marker = b[at++];
        if (marker == 0x00)
            continue; // a stuffed byte outside any scan is stray as well
        if (marker == 0xD9)
            return 1;
        if (marker == 0xD8)
            return 0; // the decoder refuses a second start
        if (marker == 0x01 || pic_is_jpeg_restart(marker))
            continue; // markers without a length
        if (count - at < 2)
            return 1;
        const uint32_t length = be_get16(b + at);
        // A length below 2 skips nothing: the decoder reads on right after the length field.
        const uint32_t take = length < 2 ? 2 : length;
        if (pic_is_jpeg_frame(marker) && !framed) {
            // Precision, then height and width. A height of 0 is given later (DNL): unknown here.
            if (length < 7 || length > count - at)
                return 0;
            shape->height = (int)be_get16(b + at + 3);
            shape->width = (int)be_get16(b + at + 5);
            framed = 1;
        }
        if (take > count - at)
            return 1; // the data ends inside this segment, and the decoder with it
        at += take;
        if (marker != 0xDA)
            continue;
        if (!framed)
            return 0; // a scan before any frame header
        // A scan: its coded data runs to the next marker. Inside it, FF 00 is a data byte and FF D0..D7
        // restart the coding.
        shape->scans += 1;
        while (at + 1 < count &&
               !(b[at] == 0xFF && b[at + 1] != 0x00 && b[at + 1] != 0xFF && !pic_is_jpeg_restart(b[at + 1])))
            ++at;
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
    else if (b[0] == 0xFF) {
        pic_jpeg_shape shape;
        ok = pic_jpeg_walk(count, b, &shape);
        *width = shape.width;
        *height = shape.height;
        ok = ok && *width > 0 && *height > 0;
    } else
        ok = pic_gif_size(count, b, width, height);
    if (!ok)
        *width = *height = 0;
    return ok;
}

uint32_t pic_gif_frames(uint32_t count, const void *data, uint32_t *extension_blocks)
{
    const unsigned char *b = static_cast<const unsigned char *>(data);
    uint32_t frames = 0, blocks = 0;
    int width, height;
    if (data && count >= 6 && pic_has_known_signature(count, data) && b[0] == 'G')
        pic_gif_walk(count, b, &width, &height, &frames, &blocks);
    if (extension_blocks)
        *extension_blocks = blocks;
    return frames;
}

uint32_t pic_jpeg_scans(uint32_t count, const void *data)
{
    pic_jpeg_shape shape;
    pic_jpeg_walk(count, data, &shape);
    return shape.scans;
}

int pic_bmp_pixels_inside(uint32_t count, const void *data)
{
    const unsigned char *b = static_cast<const unsigned char *>(data);
    int width, height;
    if (!data || count < 2 || b[0] != 'B' || b[1] != 'M' || !pic_bmp_size(count, b, &width, &height))
        return 0;
    const uint64_t offset = le_get32(b + 10), info = le_get32(b + 14);
    // Every field below is read from the info header, which must then lie inside the file.
    if (14 + info > count)
        return 0;
    unsigned bits;
    uint32_t compression = 0, image_size = 0, colours_used = 0;
    uint64_t entry = 4, masks = 0;
    if (info == 12) {
        bits = le_get16(b + 24);
        entry = 3;
    } else {
        bits = le_get16(b + 28);
        if (info >= 20)
            compression = le_get32(b + 30);
        if (info >= 24)
            image_size = le_get32(b + 34);
        if (info >= 36)
            colours_used = le_get32(b + 46);
        // The plain info header is followed by the channel masks that these two compressions name.
        if (info == 40 && compression == 3)
            masks = 12;
        else if (info == 40 && compression == 6)
            masks = 16;
    }
    // The colour table the loader reads after the header: as many entries as the header says are used,
    // at most one per value of a pixel of 8 bits or fewer, none beyond that.
    uint64_t colours = 0;
    if (bits >= 1 && bits <= 8)
        colours = colours_used && colours_used < (1u << bits) ? colours_used : (1u << bits);
    if (14 + info + masks + colours * entry > count || offset > count)
        return 0;
    const int uncompressed = compression == 0 || compression == 3 || compression == 6;
    if (!uncompressed) // coded pixels: the size the header gives them
        return image_size > 0 && offset + image_size <= count;
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return 0;
    // Rows of whole 32-bit words.
    uint64_t stride = ((uint64_t)width * bits + 31) / 32 * 4;
    return offset + stride * (uint64_t)height <= count;
}

int pic_header_bounded(uint32_t count, const void *data, int *width_out, int *height_out)
{
    int width, height;
    if (!pic_header_size(count, data, &width, &height))
        return 0;
    if (width_out)
        *width_out = width;
    if (height_out)
        *height_out = height;
    const unsigned char *b = static_cast<const unsigned char *>(data);
    const uint64_t pixels = (uint64_t)width * (uint64_t)height;
    if (pixels > UPD_PICTURE_MAX_PIXELS)
        return 0;
    if (b[0] == 'B')
        return pic_bmp_pixels_inside(count, data);
    if (b[0] == 0xFF)
        return pic_jpeg_scans(count, data) <= UPD_PICTURE_MAX_SCANS;
    // The loader decodes every frame of a GIF, each the size of the screen, and keeps them all; it keeps
    // every data sub-block of every extension as well, each in an allocation of its own, growing their
    // list one entry at a time.
    uint32_t extension_blocks;
    uint64_t frames = pic_gif_frames(count, data, &extension_blocks);
    return frames <= UPD_PICTURE_MAX_FRAMES && frames * pixels <= UPD_PICTURE_MAX_PIXELS &&
           extension_blocks <= UPD_PICTURE_MAX_GIF_EXTENSION_BLOCKS;
}
