// DNG tile encoders: byte planes, the floating-point predictor and zlib; baseline JPEG through libjpeg.
#include "dng_codecs.h"
#include "dng_writer.h"

#include <math.h>
#include <stdio.h>
#include <string.h>
#include <zlib.h>
#include <jpeglib.h>

uint16_t dng_half_bits(uint16_t v)
{
    if (v == 0)
        return 0;
    int top = 15;
    while (!(v >> top))
        --top;
    // Eleven significant bits: below 2048 every integer is exact.
    uint32_t mant = v, shift = top > 10 ? (uint32_t)top - 10 : 0;
    if (shift) {
        uint32_t half = 1u << (shift - 1), rest = v & ((1u << shift) - 1);
        mant = v >> shift;
        if (rest > half || (rest == half && (mant & 1)))
            ++mant;
        if (mant == 2048) { // rounding carried into the next power of two
            mant = 1024;
            ++top;
        }
    } else {
        mant = (uint32_t)v << (10 - top);
    }
    if (top > 15)
        return 0x7BFF; // 65504, the largest finite half float
    return (uint16_t)(((uint32_t)(top + 15) << 10) | (mant & 0x3FF));
}

uint16_t dng_half_round(uint16_t v)
{
    uint16_t h = dng_half_bits(v);
    if (h == 0)
        return 0;
    int e = (h >> 10) - 15;
    uint32_t m = (h & 0x3FF) | 0x400;
    return (uint16_t)(e >= 10 ? m << (e - 10) : m >> (10 - e));
}

// The float of integer v as `bytes` big-endian bytes: IEEE half (2), the DNG 24-bit form (3: sign,
// 7-bit exponent biased by 63, 16-bit mantissa) or IEEE single (4).
static void float_bytes(uint16_t v, int bytes, uint8_t *out)
{
    uint32_t bits;
    if (bytes == 2) {
        bits = dng_half_bits(v);
    } else if (v == 0) {
        bits = 0;
    } else {
        int top = 15;
        while (!(v >> top))
            --top;
        uint32_t frac = ((uint32_t)v << (23 - top)) & 0x7FFFFF; // exact: at most 16 significant bits
        bits = bytes == 3 ? ((uint32_t)(top + 63) << 16) | (frac >> 7) : ((uint32_t)(top + 127) << 23) | frac;
    }
    for (int i = 0; i < bytes; ++i)
        out[i] = (uint8_t)(bits >> (8 * (bytes - 1 - i)));
}

std::vector<uint8_t> dng_tile_deflate(const uint16_t *samples, uint32_t tw, uint32_t tl, uint32_t spp, uint16_t bits,
                                      uint16_t predictor)
{
    const uint32_t bytes = bits / 8u, per_row = tw * spp;
    // Neighbours the difference is taken from: one pixel back, or with the wider predictors two or
    // four, so that the byte planes of several pixels are differenced together.
    const uint32_t step = spp * (predictor == 34894 ? 2u : predictor == 34895 ? 4u : 1u);
    std::vector<uint8_t> raw((size_t)per_row * bytes * tl);
    uint8_t f[4];
    for (uint32_t y = 0; y < tl; ++y) {
        uint8_t *row = raw.data() + (size_t)y * per_row * bytes;
        // Byte planes, most significant first, then each byte less the one `step` before it.
        for (uint32_t i = 0; i < per_row; ++i) {
            float_bytes(samples[(size_t)y * per_row + i], (int)bytes, f);
            for (uint32_t b = 0; b < bytes; ++b)
                row[b * per_row + i] = f[b];
        }
        for (uint32_t i = per_row * bytes; i-- > step;)
            row[i] = (uint8_t)(row[i] - row[i - step]);
    }
    uLongf size = compressBound((uLong)raw.size());
    std::vector<uint8_t> out(size);
    if (compress2(out.data(), &size, raw.data(), (uLong)raw.size(), 6) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

std::vector<uint8_t> dng_tile_jpeg(const uint8_t *rgb, uint32_t tw, uint32_t tl, int quality)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char *mem = nullptr;
    unsigned long mem_size = 0;
    jpeg_mem_dest(&cinfo, &mem, &mem_size);
    cinfo.image_width = tw;
    cinfo.image_height = tl;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // Full-resolution chroma: the stored error is then the quantisation's alone.
    for (int c = 0; c < 3; ++c)
        cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < tl) {
        JSAMPROW row = (JSAMPROW)(rgb + (size_t)cinfo.next_scanline * tw * 3);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<uint8_t> out(mem, mem + mem_size);
    jpeg_destroy_compress(&cinfo);
    free(mem);
    return out;
}
