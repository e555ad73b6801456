// Taking the decoder's memory image over: RGB copied, grey expanded, other layouts, short data
// and oversized images refused without touching memory beyond the image.
#include <gtest/gtest.h>
#include "libraw.h"
#include <windows.h>
#include <stdlib.h>
#include <string.h>
#include <vector>
#include "raw_take.h"

namespace {

// A memory image record with room for `data_bytes` of samples (the header is what is checked).
struct fake_mem_image {
    std::vector<uint8_t> storage;
    libraw_processed_image_t *img;
    fake_mem_image(int colors, int bits, uint32_t w, uint32_t h, uint32_t data_bytes)
        : storage(sizeof(libraw_processed_image_t) + data_bytes)
    {
        img = (libraw_processed_image_t *)storage.data();
        img->type = LIBRAW_IMAGE_BITMAP;
        img->colors = (ushort)colors;
        img->bits = (ushort)bits;
        img->width = (ushort)w;
        img->height = (ushort)h;
        img->data_size = data_bytes;
    }
    uint16_t *samples() { return (uint16_t *)img->data; }
};

// The decoder's memory image as a source of the take-over: its packed rows copied in one piece.
bool copy_mem_image(void *ctx, void *dst, uint64_t row_bytes)
{
    const libraw_processed_image_t *img = (const libraw_processed_image_t *)ctx;
    memcpy(dst, img->data, (size_t)(row_bytes * img->height));
    return true;
}

raw_take_result raw48_take(const libraw_processed_image_t *img, raw48_image *out, HGLOBAL *spare)
{
    out->pixels = nullptr;
    if (!img || img->type != LIBRAW_IMAGE_BITMAP)
        return RAW_TAKE_LAYOUT;
    raw_take_source src = {};
    src.width = img->width;
    src.height = img->height;
    src.colors = img->colors;
    src.bits = img->bits;
    src.data_size = img->data_size;
    src.write = copy_mem_image;
    src.ctx = (void *)img;
    return raw48_take_source(&src, out, spare);
}

TEST(RawTake, RgbIsCopiedAndGreyIsExpanded)
{
    fake_mem_image rgb(3, 16, 3, 2, 3 * 2 * 6);
    for (int i = 0; i < 18; i++)
        rgb.samples()[i] = (uint16_t)(1000 * i + 7);
    raw48_image out = {};
    ASSERT_EQ(raw48_take(rgb.img, &out, nullptr), RAW_TAKE_OK);
    EXPECT_EQ(out.width, 3u);
    EXPECT_EQ(out.height, 2u);
    EXPECT_EQ(out.stride, 18u);
    ASSERT_GE(GlobalSize(out.pixels), 36u);
    EXPECT_EQ(memcmp(out.pixels, rgb.samples(), 36), 0);
    raw48_release(&out);
    EXPECT_EQ(out.pixels, nullptr);

    fake_mem_image grey(1, 16, 2, 2, 2 * 2 * 2);
    const uint16_t g[4] = {0, 65535, 300, 4097};
    memcpy(grey.samples(), g, sizeof(g));
    ASSERT_EQ(raw48_take(grey.img, &out, nullptr), RAW_TAKE_OK);
    EXPECT_EQ(out.stride, 12u);
    const uint16_t *p = (const uint16_t *)out.pixels;
    for (int i = 0; i < 4; i++)
        for (int c = 0; c < 3; c++)
            EXPECT_EQ(p[3 * i + c], g[i]) << i << "," << c;
    raw48_release(&out);
}

// A block of about the right size is reused; a much larger or a smaller one is left alone.
TEST(RawTake, ReusesASpareBlockOfTheRightSize)
{
    fake_mem_image rgb(3, 16, 10, 10, 600);
    struct {
        SIZE_T spare_bytes;
        bool reused;
    } cases[] = {{600, true}, {640, true}, {599, false}, {2000, false}};
    for (auto &c : cases) {
        HGLOBAL spare = GlobalAlloc(GMEM_FIXED, c.spare_bytes);
        HGLOBAL given = spare;
        raw48_image out = {};
        ASSERT_EQ(raw48_take(rgb.img, &out, &spare), RAW_TAKE_OK);
        EXPECT_EQ(out.pixels == given, c.reused) << c.spare_bytes;
        EXPECT_EQ(spare == nullptr, c.reused) << c.spare_bytes;
        raw48_release(&out);
        if (spare)
            GlobalFree(spare);
    }
}

TEST(RawTake, RefusalsLeaveNoPixels)
{
    struct {
        int colors, bits;
        uint32_t w, h, data;
        raw_take_result want;
    } cases[] = {
        {4, 16, 2, 2, 32, RAW_TAKE_LAYOUT}, // four colours
        {2, 16, 2, 2, 16, RAW_TAKE_LAYOUT},
        {3, 8, 2, 2, 12, RAW_TAKE_LAYOUT},  // 8 bits
        {3, 16, 2, 2, 23, RAW_TAKE_LAYOUT}, // one byte short of its size
        {1, 16, 2, 2, 7, RAW_TAKE_LAYOUT},
        {3, 16, 0, 2, 0, RAW_TAKE_LAYOUT},
        {3, 16, 65535, 2000, 16, RAW_TAKE_TOO_LARGE}, // 131 million pixels
        {3, 16, 10000, 10001, 16, RAW_TAKE_TOO_LARGE},
        {3, 16, 10000, 10000, 16, RAW_TAKE_LAYOUT}, // exactly at the limit: only the data is short
    };
    for (auto &c : cases) {
        fake_mem_image m(c.colors, c.bits, c.w, c.h, 64);
        m.img->data_size = c.data;
        raw48_image out = {};
        out.pixels = (HGLOBAL)1; // must be cleared whatever happens
        EXPECT_EQ(raw48_take(m.img, &out, nullptr), c.want) << c.colors << " " << c.bits << " " << c.w << "x" << c.h;
        EXPECT_EQ(out.pixels, nullptr);
    }
    raw48_image out = {};
    EXPECT_EQ(raw48_take(nullptr, &out, nullptr), RAW_TAKE_LAYOUT);
    EXPECT_NE(wcsstr(raw48_take_error_text(RAW_TAKE_TOO_LARGE), L"RAW ERROR\n"), nullptr);
    EXPECT_NE(wcsstr(raw48_take_error_text(RAW_TAKE_LAYOUT), L"RAW ERROR\n"), nullptr);
    EXPECT_STREQ(raw48_take_error_text(RAW_TAKE_NO_MEMORY), L"RAW ERROR\nOut of Memory");
}

} // namespace
