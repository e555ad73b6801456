// A camera's lossless-JPEG TIFF in the sliced layout: the stream's samples in slice order, the layout tag.
#include "dng_sliced.h"

#include <algorithm>

#include "dng_ljpeg.h"
#include "dng_writer.h"

std::vector<uint8_t> dng_build_sliced_tiff(const dng_options &opt, uint16_t slices, uint16_t slice_width,
                                           uint16_t last_width)
{
    const uint32_t w = opt.width, h = opt.height;
    const uint64_t layout = slices ? (uint64_t)slices * slice_width + last_width : w;
    if (w < 1 || h < 1 || h > 0xFFFF || opt.monochrome || opt.linear_rgb || !opt.make || !opt.model || layout < 1 ||
        layout > 0xFFFF || (layout % 2 && h % 2))
        return {};
    std::vector<uint16_t> picture((size_t)w * h);
    for (uint32_t y = 0; y < h; ++y)
        dng_row_samples(opt, y, &picture[(size_t)y * w]);
    auto sample = [&](uint32_t x, uint32_t y) { return picture[(size_t)y * w + std::min(x, w - 1)]; };

    // The slices one after the other, each row by row; without a layout, the rows themselves.
    std::vector<uint16_t> stream;
    stream.reserve((size_t)layout * h);
    if (!slices) {
        stream = picture;
    } else {
        for (uint32_t s = 0, x0 = 0; s <= slices; x0 += slice_width, ++s) {
            const uint32_t sw = s < slices ? slice_width : last_width;
            for (uint32_t y = 0; y < h; ++y)
                for (uint32_t x = x0; x < x0 + sw; ++x)
                    stream.push_back(sample(x, y));
        }
    }
    // The decoder places samples by their count from the stream's start, whatever the frame's shape, so a
    // layout an odd number of columns wide goes into frame rows of two of its rows each: the frame's two
    // components need an even width.
    const uint32_t frame_width = (uint32_t)(layout % 2 ? layout * 2 : layout);
    const uint32_t frame_height = layout % 2 ? h / 2 : h;
    const std::vector<uint8_t> data = dng_ljpeg_encode(stream.data(), frame_width, frame_height, frame_width);
    if (data.empty())
        return {};
    return dng_sliced_tiff_around(opt, data, slices, slice_width, last_width);
}

std::vector<uint8_t> dng_sliced_tiff_around(const dng_options &opt, const std::vector<uint8_t> &data,
                                            uint16_t slices, uint16_t slice_width, uint16_t last_width)
{
    const uint32_t w = opt.width, h = opt.height;
    if (w < 1 || h < 1 || data.empty() || !opt.make || !opt.model)
        return {};
    std::vector<dng_entry> e;
    e.push_back(dng_entry_long(256, w));
    e.push_back(dng_entry_long(257, h));
    // The sample width is given, so the reader takes the picture's size from these tags and not
    // from the stream's frame.
    e.push_back(dng_entry_shorts(258, {16}));
    e.push_back(dng_entry_shorts(259, {6})); // JPEG, lossless here
    e.push_back(dng_entry_shorts(262, {32803}));
    e.push_back(dng_entry_ascii(271, opt.make));
    e.push_back(dng_entry_ascii(272, opt.model));
    e.push_back(dng_entry_long(273, 0));
    e.push_back(dng_entry_shorts(277, {1}));
    e.push_back(dng_entry_long(278, h));
    e.push_back(dng_entry_long(279, (uint32_t)data.size()));
    if (slices)
        e.push_back(dng_entry_shorts(50752, {slices, slice_width, last_width}));
    return dng_build_tiff(e, data);
}
