// libFuzzer target: the information picture's header walks and the bounds checked before its decoding.
#include <stddef.h>
#include <stdint.h>

#include "upd_picture_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 0xFFFFFFFFu)
        return 0;
    const uint32_t count = (uint32_t)size;
    int width = 0, height = 0;
    const int sized = pic_header_size(count, data, &width, &height);
    const int bounded = pic_header_bounded(count, data, &width, &height);
    uint32_t blocks = 0;
    const uint32_t frames = pic_gif_frames(count, data, &blocks);
    pic_jpeg_shape shape;
    pic_jpeg_walk(count, data, &shape);
    const uint32_t scans = pic_jpeg_scans(count, data);
    pic_bmp_pixels_inside(count, data);
    // What the checks promise of each other: a picture within the bounds has a size, and one within
    // the counted limits.
    if (bounded && (!sized || width <= 0 || height <= 0 || (uint64_t)width * (uint64_t)height > UPD_PICTURE_MAX_PIXELS))
        __builtin_trap();
    if (bounded && data[0] == 0xFF && scans > UPD_PICTURE_MAX_SCANS)
        __builtin_trap();
    if (bounded && data[0] == 'G' && (frames > UPD_PICTURE_MAX_FRAMES || blocks > UPD_PICTURE_MAX_GIF_EXTENSION_BLOCKS))
        __builtin_trap();
    if (shape.scans != scans)
        __builtin_trap();
    return 0;
}
