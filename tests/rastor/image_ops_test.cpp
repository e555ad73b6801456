// Whole-image copy, resize and bitmap loading.
#include <gtest/gtest.h>
#include <windows.h>
#include <string.h>
#include <vector>

#include "rst_core.h"
#include "rst_image_ops.h"
#include "rst_internal.h"
#include "seam_scope.h"

namespace {

struct image_guard {
    rst_image img = {};
    ~image_guard() { rst_image_free(&img); }
};

uint32_t pattern(uint32_t x, uint32_t y)
{
    return (x * 2654435761u) ^ (y * 40503u) ^ ((x + y) << 24);
}

void fill_pattern(rst_image *img)
{
    ASSERT_TRUE(rst_lock(img, 0));
    for (uint32_t y = 0; y < img->height; ++y)
        for (uint32_t x = 0; x < img->width; ++x)
            img->pixels[y * img->stride + x] = pattern(x, y);
    rst_unlock(img, 0);
}

bool all_zero(const rst_image &img)
{
    static const rst_image zero = {};
    return memcmp(&img, &zero, sizeof img) == 0;
}

// A DIB-section bitmap of the given depth; `bits` receives its rows (bottom-up).
HBITMAP make_bitmap(int w, int h, int bpp, void **bits)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = (WORD)bpp;
    bi.bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(0, &bi, DIB_RGB_COLORS, bits, 0, 0);
}

} // namespace

TEST(ImageCopy, ByteExactAndReused)
{
    image_guard src, dst;
    ASSERT_EQ(1, rst_image_create(&src.img, 100, 50));
    fill_pattern(&src.img);
    ASSERT_EQ(1, rst_image_copy(&dst.img, &src.img));
    ASSERT_EQ(100u, dst.img.width);
    ASSERT_EQ(50u, dst.img.height);
    ASSERT_TRUE(rst_lock(&dst.img, 0));
    for (uint32_t y = 0; y < 50; ++y)
        for (uint32_t x = 0; x < 100; ++x)
            ASSERT_EQ(pattern(x, y), dst.img.pixels[y * dst.img.stride + x]) << x << "," << y;
    rst_unlock(&dst.img, 0);

    HBITMAP first = dst.img.dib;
    ASSERT_TRUE(rst_lock(&src.img, 0));
    src.img.pixels[7] = 0x12345678u;
    rst_unlock(&src.img, 0);
    ASSERT_EQ(1, rst_image_copy(&dst.img, &src.img));
    EXPECT_EQ(first, dst.img.dib); // same size: the destination is kept
    ASSERT_TRUE(rst_lock(&dst.img, 0));
    EXPECT_EQ(0x12345678u, dst.img.pixels[7]);
    rst_unlock(&dst.img, 0);
}

TEST(ImageCopy, ReplacesOtherSizeAndRefusesEmptySource)
{
    image_guard src, dst;
    ASSERT_EQ(1, rst_image_create(&src.img, 100, 50));
    ASSERT_EQ(1, rst_image_create(&dst.img, 100, 100));
    fill_pattern(&src.img);
    EXPECT_EQ(1, rst_image_copy(&dst.img, &src.img));
    EXPECT_EQ(100u, dst.img.width);
    EXPECT_EQ(50u, dst.img.height);

    rst_image none = {};
    rst_image before = dst.img;
    EXPECT_EQ(0, rst_image_copy(&dst.img, &none));
    EXPECT_EQ(0, memcmp(&before, &dst.img, sizeof before));
    EXPECT_EQ(0, rst_image_copy(&dst.img, nullptr));
    EXPECT_EQ(0, rst_image_copy(nullptr, &src.img));
}

TEST(ImageCopy, FromAView)
{
    image_guard parent, dst;
    ASSERT_EQ(1, rst_image_create(&parent.img, 40, 30));
    fill_pattern(&parent.img);
    ASSERT_TRUE(rst_lock(&parent.img, 0));
    rst_image view = {};
    view.kind = RST_KIND_VIEW;
    view.width = 20;
    view.height = 10;
    view.stride = parent.img.stride;
    view.pixels = parent.img.pixels + 5 * parent.img.stride + 10;
    view.bits_per_pixel = 32;
    view.parent = &parent.img;
    rst_unlock(&parent.img, 0);
    ASSERT_EQ(1, rst_image_copy(&dst.img, &view));
    ASSERT_EQ(20u, dst.img.width);
    ASSERT_EQ(10u, dst.img.height);
    ASSERT_TRUE(rst_lock(&dst.img, 0));
    for (uint32_t y = 0; y < 10; ++y)
        for (uint32_t x = 0; x < 20; ++x)
            ASSERT_EQ(pattern(x + 10, y + 5), dst.img.pixels[y * dst.img.stride + x]) << x << "," << y;
    rst_unlock(&dst.img, 0);
}

TEST(ImageCopy, SameOrOverlappingRecords)
{
    image_guard img;
    ASSERT_EQ(1, rst_image_create(&img.img, 16, 8));
    fill_pattern(&img.img);
    EXPECT_EQ(1, rst_image_copy(&img.img, &img.img));
    ASSERT_TRUE(rst_lock(&img.img, 0));
    EXPECT_EQ(pattern(3, 4), img.img.pixels[4 * 16 + 3]);
    rst_unlock(&img.img, 0);

    // Two plain-memory records over one buffer, the destination one row further on.
    std::vector<uint32_t> buf(16 * 9);
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 16; ++x)
            buf[y * 16 + x] = pattern(x, y);
    rst_image src = {}, dst = {};
    src.kind = dst.kind = RST_KIND_MEM;
    src.width = dst.width = 16;
    src.height = dst.height = 8;
    src.stride = dst.stride = 16;
    src.bits_per_pixel = dst.bits_per_pixel = 32;
    src.pixels = buf.data();
    dst.pixels = buf.data() + 16;
    EXPECT_EQ(1, rst_image_copy(&dst, &src));
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 16; ++x)
            ASSERT_EQ(pattern(x, y), buf[(y + 1) * 16 + x]) << x << "," << y;
}

TEST(ImageResize, Table)
{
    {
        image_guard g;
        ASSERT_EQ(1, rst_image_create(&g.img, 10, 10));
        HBITMAP dib = g.img.dib;
        EXPECT_EQ(1, rst_image_resize(&g.img, 10, 10, 0));
        EXPECT_EQ(dib, g.img.dib);
        EXPECT_EQ(0, rst_image_resize(&g.img, 0, 5, 0));
        EXPECT_EQ(0, rst_image_resize(&g.img, 5, -1, 0));
        EXPECT_EQ(dib, g.img.dib);
        EXPECT_EQ(1, rst_image_resize(&g.img, 20, 20, 2));
        EXPECT_EQ(20u, g.img.width);
        EXPECT_EQ(20u, g.img.height);
        EXPECT_TRUE(rst_image_is_valid(&g.img));
    }
    {
        image_guard g;
        EXPECT_EQ(1, rst_image_resize(&g.img, 8, 8, 0));
        EXPECT_EQ(8u, g.img.width);
    }
    {
        image_guard g;
        EXPECT_EQ(3, rst_image_resize(&g.img, 200000, 1000, 0));
        EXPECT_LT(g.img.width, 200000u);
    }
    {
        image_guard g;
        ASSERT_EQ(1, rst_image_create(&g.img, 10, 10));
        EXPECT_EQ(99, rst_image_resize(&g.img, 200000, 1000, 0));
        EXPECT_LT(g.img.width, 200000u);
        EXPECT_TRUE(rst_image_is_valid(&g.img));
    }
    EXPECT_EQ(0, rst_image_resize(nullptr, 8, 8, 0));
}

TEST(ImageResize, UniformImageStaysUniform)
{
    image_guard g;
    ASSERT_EQ(1, rst_image_create(&g.img, 6, 4));
    ASSERT_TRUE(rst_lock(&g.img, 0));
    for (uint32_t i = 0; i < 24; ++i)
        g.img.pixels[i] = 0x40806020u;
    rst_unlock(&g.img, 0);
    for (int quality : {0, 2}) {
        ASSERT_EQ(1, rst_image_resize(&g.img, 13 + quality, 9, quality));
        ASSERT_TRUE(rst_lock(&g.img, 0));
        for (uint32_t y = 0; y < g.img.height; ++y)
            for (uint32_t x = 0; x < g.img.width; ++x)
                ASSERT_EQ(0x40806020u, g.img.pixels[y * g.img.stride + x]) << quality << ": " << x << "," << y;
        rst_unlock(&g.img, 0);
    }
}

TEST(ImageFromBitmap, Depths)
{
    void *bits = nullptr;
    // 24 bits, 200 x 28: colours come through, every T is 0.
    HBITMAP b24 = make_bitmap(200, 28, 24, &bits);
    ASSERT_TRUE(b24);
    const int row24 = (200 * 3 + 3) & ~3;
    for (int y = 0; y < 28; ++y)
        for (int x = 0; x < 200; ++x) {
            uint8_t *p = (uint8_t *)bits + (27 - y) * row24 + x * 3; // bottom-up rows
            p[0] = (uint8_t)x;
            p[1] = (uint8_t)y;
            p[2] = 0xC3;
        }
    image_guard g;
    ASSERT_EQ(1, rst_image_from_hbitmap(&g.img, b24));
    ASSERT_EQ(200u, g.img.width);
    ASSERT_EQ(28u, g.img.height);
    ASSERT_TRUE(rst_lock(&g.img, 0));
    for (uint32_t y = 0; y < 28; ++y)
        for (uint32_t x = 0; x < 200; ++x)
            ASSERT_EQ(0x00C30000u | (y << 8) | x, g.img.pixels[y * g.img.stride + x]) << x << "," << y;
    rst_unlock(&g.img, 0);
    EXPECT_EQ((DWORD)OBJ_BITMAP, GetObjectType(b24)); // still the caller's
    DeleteObject(b24);

    // 32 bits: the fourth byte is kept as T.
    HBITMAP b32 = make_bitmap(5, 3, 32, &bits);
    ASSERT_TRUE(b32);
    for (int i = 0; i < 15; ++i)
        ((uint32_t *)bits)[i] = 0x80000000u | (uint32_t)i * 0x010203u;
    ASSERT_EQ(1, rst_image_from_hbitmap(&g.img, b32));
    ASSERT_TRUE(rst_lock(&g.img, 0));
    EXPECT_EQ(0x80000000u, g.img.pixels[0] & 0xFF000000u);
    EXPECT_EQ(0x80000000u | 12u * 0x010203u, g.img.pixels[2]); // bottom-up: the last stored row is the top
    rst_unlock(&g.img, 0);
    DeleteObject(b32);

    // 16 bits (5-5-5): pure red stays red.
    HBITMAP b16 = make_bitmap(4, 2, 16, &bits);
    ASSERT_TRUE(b16);
    for (int i = 0; i < 8; ++i)
        ((uint16_t *)bits)[i] = 0x7C00;
    ASSERT_EQ(1, rst_image_from_hbitmap(&g.img, b16));
    ASSERT_TRUE(rst_lock(&g.img, 0));
    EXPECT_GE((g.img.pixels[5] >> 16) & 0xFF, 0xF0u);
    EXPECT_EQ(0u, g.img.pixels[5] & 0xFFFFu);
    rst_unlock(&g.img, 0);
    DeleteObject(b16);
}

TEST(ImageFromBitmap, RefusesOtherHandles)
{
    image_guard g;
    ASSERT_EQ(1, rst_image_create(&g.img, 3, 3));
    rst_image before = g.img;
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    EXPECT_EQ(0, rst_image_from_hbitmap(&g.img, (HBITMAP)brush));
    EXPECT_EQ((uint32_t)RST_ST_ARG, rst_get_thread_ctx()->status);
    EXPECT_EQ(0, rst_image_from_hbitmap(&g.img, (HBITMAP)pen));
    EXPECT_EQ(0, rst_image_from_hbitmap(&g.img, nullptr));
    EXPECT_EQ(0, memcmp(&before, &g.img, sizeof before));
    EXPECT_EQ((DWORD)OBJ_BRUSH, GetObjectType(brush));
    DeleteObject(brush);
    DeleteObject(pen);
}

TEST(ImageFromBitmap, ReducedThroughACopy)
{
    void *bits = nullptr;
    HBITMAP big = make_bitmap(70000, 2, 24, &bits);
    ASSERT_TRUE(big);
    memset(bits, 0x40, (size_t)((70000 * 3 + 3) & ~3) * 2);
    image_guard g;
    int32_t want_w = 70000, want_h = 2;
    ASSERT_TRUE(rst_limit_size(&want_w, &want_h));
    EXPECT_EQ(3, rst_image_from_hbitmap(&g.img, big));
    EXPECT_EQ((uint32_t)want_w, g.img.width);
    EXPECT_EQ((uint32_t)want_h, g.img.height);
    ASSERT_TRUE(rst_lock(&g.img, 0));
    EXPECT_EQ(0x00404040u, g.img.pixels[1000]);
    rst_unlock(&g.img, 0);
    EXPECT_EQ((DWORD)OBJ_BITMAP, GetObjectType(big));
    DeleteObject(big);
}

namespace {

int stretch_calls, sleep_calls;
bool stretch_fails;

int WINAPI no_dibits(HDC, HBITMAP, UINT, UINT, LPVOID, LPBITMAPINFO, UINT)
{
    return 0;
}

BOOL WINAPI counted_stretch(HDC d, int dx, int dy, int dw, int dh, HDC s, int sx, int sy, int sw, int sh, DWORD rop)
{
    ++stretch_calls;
    if (stretch_fails)
        return FALSE;
    return StretchBlt(d, dx, dy, dw, dh, s, sx, sy, sw, sh, rop);
}

void WINAPI counted_sleep(DWORD)
{
    ++sleep_calls;
}

} // namespace

TEST(ImageFromBitmap, DrawnFallBack)
{
    seam_scope<rst_bitmap_calls> seam(rst_bitmap);
    rst_bitmap.get_dibits = no_dibits;
    rst_bitmap.stretch_blt = counted_stretch;
    rst_bitmap.sleep = counted_sleep;
    void *bits = nullptr;
    HBITMAP bm = make_bitmap(8, 6, 24, &bits);
    ASSERT_TRUE(bm);
    memset(bits, 0x7F, 24 * 6);

    image_guard g;
    stretch_calls = sleep_calls = 0;
    stretch_fails = false;
    EXPECT_EQ(1, rst_image_from_hbitmap(&g.img, bm));
    EXPECT_EQ(1, stretch_calls);
    EXPECT_EQ(8u, g.img.width);
    ASSERT_TRUE(rst_lock(&g.img, 0));
    EXPECT_EQ(0u, g.img.pixels[3] >> 24); // 24-bit source: made solid
    rst_unlock(&g.img, 0);
    EXPECT_EQ((DWORD)OBJ_BITMAP, GetObjectType(bm));

    stretch_calls = sleep_calls = 0;
    stretch_fails = true;
    EXPECT_EQ(0, rst_image_from_hbitmap(&g.img, bm));
    EXPECT_EQ(10, stretch_calls);
    EXPECT_EQ(9, sleep_calls);
    EXPECT_TRUE(all_zero(g.img));
    EXPECT_EQ((DWORD)OBJ_BITMAP, GetObjectType(bm));
    DeleteObject(bm);
}
