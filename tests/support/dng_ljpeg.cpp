// Lossless-JPEG encoder for test DNG tiles: the difference classes, the bit writer with its byte
// stuffing, and the stream's markers.
#include "dng_ljpeg.h"

#include <algorithm>

namespace {

// Huffman code lengths by difference class 0..16: fourteen 4-bit codes, two 5-bit codes and one
// 6-bit code, assigned canonically (shortest first, in class order), so no code is all ones.
const uint8_t ljpeg_lengths[17] = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 6};

struct ljpeg_bits {
    std::vector<uint8_t> *out;
    uint32_t acc = 0;
    int count = 0;
};

void ljpeg_put(ljpeg_bits &b, uint32_t value, int bits)
{
    for (int i = bits - 1; i >= 0; --i) {
        b.acc = b.acc << 1 | (value >> i & 1);
        if (++b.count == 8) {
            b.out->push_back((uint8_t)b.acc);
            if ((uint8_t)b.acc == 0xFF)
                b.out->push_back(0); // a data byte 0xFF is followed by a zero, as markers never are
            b.acc = 0;
            b.count = 0;
        }
    }
}

void ljpeg_marker(std::vector<uint8_t> &out, uint8_t marker, const std::vector<uint8_t> &body)
{
    out.push_back(0xFF);
    out.push_back(marker);
    if (marker == 0xD8 || marker == 0xD9)
        return;
    size_t len = body.size() + 2;
    out.push_back((uint8_t)(len >> 8));
    out.push_back((uint8_t)len);
    out.insert(out.end(), body.begin(), body.end());
}

} // namespace

std::vector<uint8_t> dng_ljpeg_encode(const uint16_t *samples, uint32_t width, uint32_t height, size_t stride,
                                      uint32_t restart_rows)
{
    std::vector<uint8_t> out;
    if (width < 2 || width % 2 || height < 1 || width / 2 > 0xFFFF || height > 0xFFFF ||
        (uint64_t)restart_rows * (width / 2) > 0xFFFF)
        return out;
    uint16_t codes[17];
    for (uint32_t cls = 0, code = 0; cls < 17; ++cls) {
        if (cls && ljpeg_lengths[cls] > ljpeg_lengths[cls - 1])
            code <<= ljpeg_lengths[cls] - ljpeg_lengths[cls - 1];
        codes[cls] = (uint16_t)code++;
    }
    const uint32_t half = width / 2;
    ljpeg_marker(out, 0xD8, {});
    // The table: its class and id, how many codes there are of each length 1..16, the classes in
    // code order.
    std::vector<uint8_t> table(1 + 16, 0);
    for (uint8_t cls = 0; cls < 17; ++cls) {
        table[ljpeg_lengths[cls]]++;
        table.push_back(cls);
    }
    ljpeg_marker(out, 0xC4, table);
    // A lossless frame of 16-bit samples: rows, columns of each component, two components sampled 1x1.
    ljpeg_marker(
        out, 0xC3,
        {16, (uint8_t)(height >> 8), (uint8_t)height, (uint8_t)(half >> 8), (uint8_t)half, 2, 0, 0x11, 0, 1, 0x11, 0});
    if (restart_rows) { // the interval counts columns of a component (one unit of both components each)
        const uint32_t interval = restart_rows * half;
        ljpeg_marker(out, 0xDD, {(uint8_t)(interval >> 8), (uint8_t)interval});
    }
    ljpeg_marker(out, 0xDA, {2, 0, 0x00, 1, 0x00, 1, 0, 0}); // both components, table 0, predictor 1

    ljpeg_bits bits;
    bits.out = &out;
    for (uint32_t y = 0; y < height; ++y) {
        const uint16_t *row = samples + y * stride;
        const bool restarts = restart_rows && y && y % restart_rows == 0;
        if (restarts) {
            // The interval's bits end on a byte (padded with ones), then its marker.
            if (bits.count)
                ljpeg_put(bits, 0xFF, 8 - bits.count);
            out.push_back(0xFF);
            out.push_back((uint8_t)(0xD0 + (y / restart_rows - 1) % 8));
        }
        for (uint32_t x = 0; x < width; ++x) {
            // The left sample of the same component; the first column takes the one above, the
            // very first sample of the stream or of an interval the middle of the range.
            int pred = x >= 2 ? row[x - 2] : y && !restarts ? (row - stride)[x] : 0x8000;
            int diff = (int16_t)(uint16_t)(row[x] - pred); // modulo 2^16, as the decoder adds
            uint32_t mag = (uint32_t)(diff < 0 ? -diff : diff);
            int cls = 0;
            while (mag >> cls)
                ++cls;
            ljpeg_put(bits, codes[cls], ljpeg_lengths[cls]);
            // Class 16 (a difference of -32768) carries no extra bits; a negative difference is
            // stored as diff - 1 in the class's bits.
            if (cls > 0 && cls < 16)
                ljpeg_put(bits, (uint32_t)(diff < 0 ? diff - 1 : diff) & ((1u << cls) - 1), cls);
        }
    }
    if (bits.count)
        ljpeg_put(bits, 0xFF, 8 - bits.count); // padded with ones
    ljpeg_marker(out, 0xD9, {});
    return out;
}

bool dng_ljpeg_declare(std::vector<uint8_t> &stream, uint32_t width, uint32_t rows)
{
    if (width < 2 || width % 2 || width / 2 > 0xFFFF || rows < 1 || rows > 0xFFFF)
        return false;
    static const uint8_t sof[] = {0xFF, 0xC3};
    auto at = std::search(stream.begin(), stream.end(), sof, sof + 2);
    if (stream.end() - at < 9)
        return false;
    // After the marker: the segment's length, the precision, rows, then columns of each component.
    at[5] = (uint8_t)(rows >> 8);
    at[6] = (uint8_t)rows;
    at[7] = (uint8_t)(width / 2 >> 8);
    at[8] = (uint8_t)(width / 2);
    return true;
}

bool dng_jpeg_end_midway(uint8_t *stream, size_t size)
{
    uint8_t *end = stream + size;
    static const uint8_t sos[] = {0xFF, 0xDA};
    uint8_t *at = std::search(stream, end, sos, sos + 2);
    if (end - at < 4)
        return false;
    const size_t segment = 2 + ((size_t)at[2] << 8 | at[3]);
    if ((size_t)(end - at) < segment + 4)
        return false;
    uint8_t *data = at + segment;
    uint8_t *mid = data + (end - data) / 2;
    // A data byte 0xFF is followed by a stuffed 0: the marker goes where it cannot pair with one.
    if (mid[-1] == 0xFF)
        ++mid;
    mid[0] = 0xFF;
    mid[1] = 0xD9;
    return true;
}
