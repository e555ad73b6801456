// A camera's uncompressed 16-bit TIFF: one directory, one strip, a Compression tag of the caller's.
#include "dng_camera_tiff.h"

#include "dng_writer.h"

std::vector<uint8_t> dng_build_camera_tiff(const dng_options &opt, uint16_t compression)
{
    const uint32_t w = opt.width, h = opt.height;
    if (w < 1 || h < 1 || opt.monochrome || opt.linear_rgb || !opt.make || !opt.model ||
        (uint64_t)w * h * 2 > 0x7FFFFFFFull)
        return {};
    std::vector<uint8_t> pixels((size_t)w * h * 2);
    std::vector<uint16_t> row(w);
    for (uint32_t y = 0; y < h; ++y) {
        dng_row_samples(opt, y, row.data());
        for (uint32_t x = 0; x < w; ++x) {
            pixels[((size_t)y * w + x) * 2] = (uint8_t)row[x];
            pixels[((size_t)y * w + x) * 2 + 1] = (uint8_t)(row[x] >> 8);
        }
    }
    std::vector<dng_entry> e;
    e.push_back(dng_entry_long(256, w));
    e.push_back(dng_entry_long(257, h));
    e.push_back(dng_entry_shorts(258, {16}));
    e.push_back(dng_entry_shorts(259, {compression}));
    e.push_back(dng_entry_shorts(262, {32803}));
    e.push_back(dng_entry_ascii(271, opt.make));
    e.push_back(dng_entry_ascii(272, opt.model));
    e.push_back(dng_entry_long(273, 0));
    e.push_back(dng_entry_shorts(277, {1}));
    e.push_back(dng_entry_long(278, h));
    e.push_back(dng_entry_long(279, (uint32_t)pixels.size()));
    return dng_build_tiff(e, pixels);
}
