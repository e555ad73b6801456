// Engine core: image creation, size limits, validity, locks and GDI access.
#include <gtest/gtest.h>
#include <windows.h>
#include <string.h>

#include "rst_core.h"
#include "rst_internal.h"
#include "seam_scope.h"

namespace {

bool all_zero(const rst_image &img)
{
    static const rst_image zero = {};
    return memcmp(&img, &zero, sizeof img) == 0;
}

struct image_guard {
    rst_image img = {};
    ~image_guard() { rst_image_free(&img); }
};

} // namespace

TEST(RstImage, SizeLimitTable)
{
    struct row {
        int32_t w, h, want_w, want_h;
        bool reduced;
    };
    // Worked sizes: the pixel cap (1e8) first, then the 65,536 side cap, proportional, rounded
    // as the reduction rule says; sides never reach 0.
    const row rows[] = {
        {10000, 10000, 10000, 10000, false}, {10001, 10000, 10000, 9999, true},
        {20000, 20000, 10000, 10000, true},  {1000, 200000, 328, 65536, true},
        {70000, 10, 65536, 9, true},         {100, 70000, 94, 65536, true},
        {65536, 1000, 65536, 1000, false},   {1, 1, 1, 1, false},
        {1000000, 1, 65536, 1, true},        {1, 100000000, 1, 65536, true},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.w << " x " << r.h);
        int32_t w = r.w, h = r.h;
        EXPECT_EQ(r.reduced, rst_limit_size(&w, &h));
        EXPECT_EQ(r.want_w, w);
        EXPECT_EQ(r.want_h, h);
    }
}

TEST(RstImage, CreateReadsBackItsRecord)
{
    image_guard g;
    ASSERT_EQ(1, rst_image_create(&g.img, 37, 21));
    EXPECT_EQ(37u, g.img.width);
    EXPECT_EQ(21u, g.img.height);
    EXPECT_EQ(g.img.width, g.img.stride);
    EXPECT_EQ(37u * 21u * 4u, g.img.byte_size);
    EXPECT_EQ(0, g.img.lock_count);
    EXPECT_EQ(32, g.img.bits_per_pixel);
    EXPECT_EQ(RST_KIND_DIB, g.img.kind & RST_KIND_MASK);
    EXPECT_TRUE(rst_image_is_valid(&g.img));
    // The DIB section is not in the DC until someone asks for the DC.
    EXPECT_NE(static_cast<HGDIOBJ>(g.img.dib), GetCurrentObject(g.img.dc, OBJ_BITMAP));
}

TEST(RstImage, CreateAtTheLimits)
{
    image_guard g;
    EXPECT_EQ(1, rst_image_create(&g.img, 10000, 10000));
    EXPECT_EQ(10000u, g.img.width);
    EXPECT_EQ(3, rst_image_create(&g.img, 10001, 10000));
    EXPECT_EQ(10000u, g.img.width);
    EXPECT_EQ(9999u, g.img.height);
    EXPECT_EQ(3, rst_image_create(&g.img, 70000, 10));
    EXPECT_EQ(65536u, g.img.width);
    EXPECT_EQ(9u, g.img.height);
}

TEST(RstImage, BadSizesFailWithAZeroRecord)
{
    const int32_t sizes[][2] = {{0, 10}, {10, 0}, {-5, -5}, {-1, 10}, {INT32_MIN, 3}};
    for (const auto &s : sizes) {
        image_guard g;
        ASSERT_EQ(1, rst_image_create(&g.img, 4, 4));
        EXPECT_EQ(0, rst_image_create(&g.img, s[0], s[1]));
        EXPECT_TRUE(all_zero(g.img));
    }
}

TEST(RstImage, CreatingOverAnImageFreesTheOldOne)
{
    image_guard g;
    ASSERT_EQ(1, rst_image_create(&g.img, 8, 8));
    HDC old_dc = g.img.dc;
    HBITMAP old_dib = g.img.dib;
    ASSERT_EQ(1, rst_image_create(&g.img, 9, 9));
    EXPECT_EQ(0u, GetObjectType(old_dib));
    EXPECT_EQ(0u, GetObjectType(old_dc));
}

namespace {
int dib_calls = 0;
HBITMAP WINAPI fail_without_section(HDC dc, const BITMAPINFO *bi, UINT usage, void **bits, HANDLE section, DWORD off)
{
    ++dib_calls;
    if (!section)
        return nullptr;
    return CreateDIBSection(dc, bi, usage, bits, section, off);
}
HBITMAP WINAPI always_fail(HDC, const BITMAPINFO *, UINT, void **, HANDLE, DWORD)
{
    return nullptr;
}
} // namespace

TEST(RstImage, PageFileSectionFallback)
{
    image_guard g;
    int r;
    {
        seam_scope<rst_dib_calls> seam(rst_dib);
        rst_dib.create = fail_without_section;
        dib_calls = 0;
        r = rst_image_create(&g.img, 64, 32);
    }
    ASSERT_EQ(1, r);
    EXPECT_EQ(2, dib_calls);
    EXPECT_EQ(RST_KIND_DIB | RST_KIND_PAGEFILE, g.img.kind);
    uint32_t *px = rst_lock(&g.img, 0);
    ASSERT_NE(nullptr, px);
    px[64 * 32 - 1] = 0x12345678; // the whole section is writable
    rst_unlock(&g.img, 0);
    EXPECT_EQ(1, rst_image_free(&g.img));
    EXPECT_TRUE(all_zero(g.img));

    {
        seam_scope<rst_dib_calls> seam(rst_dib);
        rst_dib.create = always_fail;
        r = rst_image_create(&g.img, 64, 32);
    }
    EXPECT_EQ(0, r);
    EXPECT_TRUE(all_zero(g.img));
}

TEST(RstImage, LockCounting)
{
    image_guard g;
    ASSERT_EQ(1, rst_image_create(&g.img, 16, 16));
    uint32_t *a = rst_lock(&g.img, 0);
    uint32_t *b = rst_lock(&g.img, 0);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(2, g.img.lock_count);
    EXPECT_EQ(a, rst_lock(&g.img, RST_LOCK_UNCOUNTED));
    EXPECT_EQ(2, g.img.lock_count);
    EXPECT_EQ(1, rst_unlock(&g.img, 0));
    EXPECT_EQ(1, rst_unlock(&g.img, 0));
    EXPECT_EQ(0, g.img.lock_count);
    EXPECT_EQ(1, rst_unlock(&g.img, 0)); // an extra unlock is harmless
    EXPECT_EQ(0, g.img.lock_count);
    for (int i = 0; i < 300; ++i)
        rst_lock(&g.img, 0);
    EXPECT_EQ(255, g.img.lock_count); // saturates instead of wrapping to 0
}

TEST(RstImage, AllZeroRecord)
{
    rst_image img = {};
    HDC dc = reinterpret_cast<HDC>(0x1234);
    EXPECT_EQ(nullptr, rst_lock(&img, 0));
    EXPECT_EQ(0, rst_unlock(&img, 0));
    EXPECT_EQ(0, rst_image_refresh(&img));
    EXPECT_FALSE(rst_image_is_valid(&img));
    EXPECT_EQ(nullptr, rst_get_dc(&img, &dc));
    EXPECT_EQ(1, rst_image_free(&img));
    EXPECT_TRUE(all_zero(img));
}

TEST(RstImage, MissingOrUnreadableRecord)
{
    void *page = VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_NOACCESS);
    rst_image *bad[] = {nullptr, static_cast<rst_image *>(page)};
    for (rst_image *img : bad) {
        EXPECT_EQ(0, rst_image_create(img, 4, 4));
        EXPECT_EQ(2u, rst_get_thread_ctx()->status);
        EXPECT_EQ(0, rst_image_free(img));
        EXPECT_FALSE(rst_image_is_valid(img));
        EXPECT_EQ(nullptr, rst_lock(img, 0));
        EXPECT_EQ(0, rst_unlock(img, 0));
        EXPECT_EQ(0, rst_image_refresh(img));
        EXPECT_EQ(0, rst_blit_to_dc(nullptr, 0, 0, 0, 0, img, 0, 0, 0, 0));
    }
    VirtualFree(page, 0, MEM_RELEASE);
}

TEST(RstImage, PlainMemoryAndViews)
{
    uint32_t buf[16] = {};
    rst_image mem = {};
    mem.width = mem.height = mem.stride = 4;
    mem.pixels = buf;
    mem.kind = RST_KIND_MEM;
    EXPECT_TRUE(rst_image_is_valid(&mem));
    EXPECT_EQ(buf, rst_lock(&mem, 0));
    EXPECT_EQ(1, rst_unlock(&mem, 0));
    HDC out = reinterpret_cast<HDC>(0x1234);
    EXPECT_EQ(nullptr, rst_get_dc(&mem, &out));
    EXPECT_EQ(reinterpret_cast<HDC>(0x1234), out); // untouched
    EXPECT_EQ(nullptr, rst_get_dc(&mem, nullptr));
    EXPECT_EQ(3u, rst_get_thread_ctx()->status);

    // A view locks through its parent, and a DIB parent counts the lock.
    image_guard parent;
    ASSERT_EQ(1, rst_image_create(&parent.img, 8, 8));
    rst_image view = {};
    view.kind = RST_KIND_VIEW;
    view.parent = &parent.img;
    view.width = view.height = 2;
    view.stride = 8;
    view.pixels = buf + 1;
    EXPECT_EQ(buf + 1, rst_lock(&view, 0));
    EXPECT_EQ(1, parent.img.lock_count);
    EXPECT_EQ(1, rst_unlock(&view, 0));
    EXPECT_EQ(0, parent.img.lock_count);

    // A view whose parent chain loops ends instead of recursing for ever.
    rst_image loop = view;
    loop.parent = &loop;
    EXPECT_EQ(nullptr, rst_lock(&loop, 0));
    EXPECT_EQ(0, rst_unlock(&loop, 0));

    // Pixels at or below 0x10000 count as none.
    mem.pixels = reinterpret_cast<uint32_t *>(0x10000);
    EXPECT_FALSE(rst_image_is_valid(&mem));
    EXPECT_EQ(nullptr, rst_lock(&mem, 0));
}

TEST(RstImage, GdiDrawingIsVisibleAfterALock)
{
    image_guard g;
    ASSERT_EQ(1, rst_image_create(&g.img, 20, 10));
    HDC dc = nullptr;
    ASSERT_NE(nullptr, rst_get_dc(&g.img, &dc));
    EXPECT_EQ(static_cast<HGDIOBJ>(g.img.dib), GetCurrentObject(dc, OBJ_BITMAP));
    RECT r = {5, 2, 8, 4};
    HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    EXPECT_EQ(1, rst_release_dc(&g.img, &dc));
    EXPECT_EQ(nullptr, dc);
    EXPECT_EQ(static_cast<HGDIOBJ>(g.img.dc_bitmap), GetCurrentObject(g.img.dc, OBJ_BITMAP));
    uint32_t *px = rst_lock(&g.img, 0);
    ASSERT_NE(nullptr, px);
    EXPECT_EQ(0x0A141Eu, px[3 * g.img.stride + 6] & 0xFFFFFF); // inside, top-down rows
    EXPECT_EQ(0u, px[1 * g.img.stride + 6] & 0xFFFFFF);        // row above untouched
    EXPECT_EQ(0u, px[3 * g.img.stride + 8] & 0xFFFFFF);        // right edge exclusive
    rst_unlock(&g.img, 0);
}

TEST(RstImage, BlitToDcCopiesAndDoubles)
{
    image_guard src, dst;
    ASSERT_EQ(1, rst_image_create(&src.img, 100, 50));
    ASSERT_EQ(1, rst_image_create(&dst.img, 220, 120));
    uint32_t *s = rst_lock(&src.img, 0);
    for (uint32_t y = 0; y < 50; ++y)
        for (uint32_t x = 0; x < 100; ++x)
            s[y * src.img.stride + x] = (x * 2) << 16 | (y * 4) << 8 | 0x40;
    rst_unlock(&src.img, 0);
    HDC ddc = nullptr;
    ASSERT_NE(nullptr, rst_get_dc(&dst.img, &ddc));
    SetStretchBltMode(ddc, COLORONCOLOR);
    EXPECT_NE(0, rst_blit_to_dc(ddc, 10, 10, 209, 109, &src.img, 0, 0, 99, 49));
    EXPECT_NE(0, rst_blit_to_dc(ddc, 0, 0, 4, 4, &src.img, 20, 30, 24, 34)); // same size: a plain copy
    rst_release_dc(&dst.img, &ddc);
    // The source's DIB section stays selected after a blit.
    EXPECT_EQ(static_cast<HGDIOBJ>(src.img.dib), GetCurrentObject(src.img.dc, OBJ_BITMAP));
    uint32_t *d = rst_lock(&dst.img, 0);
    auto at = [&](int x, int y) { return d[y * dst.img.stride + x] & 0xFFFFFF; };
    for (int y = 0; y < 50; y += 7)
        for (int x = 0; x < 100; x += 9) {
            uint32_t want = (x * 2) << 16 | (y * 4) << 8 | 0x40;
            EXPECT_EQ(want, at(10 + 2 * x, 10 + 2 * y));
            EXPECT_EQ(want, at(11 + 2 * x, 11 + 2 * y));
        }
    EXPECT_EQ((20u * 2) << 16 | (30u * 4) << 8 | 0x40, at(0, 0));
    EXPECT_EQ((24u * 2) << 16 | (34u * 4) << 8 | 0x40, at(4, 4));
    rst_unlock(&dst.img, 0);
}

TEST(RstImage, DeletedDcMakesTheRecordInvalidAndZero)
{
    image_guard g;
    ASSERT_EQ(1, rst_image_create(&g.img, 8, 8));
    DeleteDC(g.img.dc);
    EXPECT_FALSE(rst_image_is_valid(&g.img));
    EXPECT_TRUE(all_zero(g.img));
}

TEST(RstImage, RefreshRereadsTheSection)
{
    image_guard g;
    ASSERT_EQ(1, rst_image_create(&g.img, 12, 7));
    uint32_t *px = g.img.pixels;
    g.img.width = 1;
    g.img.pixels = nullptr;
    EXPECT_EQ(1, rst_image_refresh(&g.img));
    EXPECT_EQ(12u, g.img.width);
    EXPECT_EQ(px, g.img.pixels);
}

namespace {
DWORD WINAPI create_and_free_many(void *)
{
    for (int i = 0; i < 200; ++i) {
        rst_image img = {};
        rst_image_create(&img, 4, 4);
        rst_image_free(&img);
    }
    return 0;
}
} // namespace

// The live-image count rises with each image made and falls with each one released, whichever call
// makes or releases it, and not for records that hold no image of the engine's making.
TEST(RstImage, LiveCountFollowsEveryImageMadeAndReleased)
{
    const long base = rst_image_live_count();
    image_guard a, b;
    ASSERT_EQ(1, rst_image_create(&a.img, 8, 8));
    EXPECT_EQ(base + 1, rst_image_live_count());
    ASSERT_EQ(1, rst_image_create(&a.img, 9, 9)) << "made over an image: the old one goes";
    EXPECT_EQ(base + 1, rst_image_live_count());
    EXPECT_EQ(0, rst_image_create(&a.img, 0, 9)) << "failed over an image: the old one goes, no new one";
    EXPECT_EQ(base, rst_image_live_count());
    {
        seam_scope<rst_dib_calls> seam(rst_dib);
        rst_dib.create = always_fail;
        EXPECT_EQ(0, rst_image_create(&a.img, 8, 8));
    }
    EXPECT_EQ(base, rst_image_live_count());
    {
        seam_scope<rst_dib_calls> seam(rst_dib);
        rst_dib.create = fail_without_section;
        ASSERT_EQ(1, rst_image_create(&a.img, 8, 8));
    }
    EXPECT_EQ(base + 1, rst_image_live_count()) << "in a page-file section";

    // Copy, resize and loading make and release through the same two calls.
    ASSERT_EQ(1, rst_image_copy(&b.img, &a.img));
    EXPECT_EQ(base + 2, rst_image_live_count());
    ASSERT_EQ(1, rst_image_resize(&b.img, 5, 3, 2));
    EXPECT_EQ(base + 2, rst_image_live_count());
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 6, 4);
    ReleaseDC(nullptr, screen);
    ASSERT_NE(0, rst_image_from_hbitmap(&b.img, bitmap));
    DeleteObject(bitmap);
    EXPECT_EQ(base + 2, rst_image_live_count());

    EXPECT_EQ(1, rst_image_free(&b.img));
    EXPECT_EQ(base + 1, rst_image_live_count());
    EXPECT_EQ(1, rst_image_free(&b.img)) << "a record already released";
    EXPECT_EQ(base + 1, rst_image_live_count());

    // A record whose DC was deleted behind the engine's back is released by the validity check.
    DeleteDC(a.img.dc);
    EXPECT_FALSE(rst_image_is_valid(&a.img));
    EXPECT_EQ(base, rst_image_live_count());

    // Plain memory and views are the caller's: freeing the record releases nothing of the engine's.
    uint32_t buf[4] = {};
    rst_image mem = {};
    mem.width = mem.height = mem.stride = 2;
    mem.pixels = buf;
    mem.kind = RST_KIND_MEM;
    EXPECT_EQ(1, rst_image_free(&mem));
    EXPECT_EQ(base, rst_image_live_count());

    // Threads making and releasing images at once leave the count where it was.
    HANDLE threads[4];
    for (HANDLE &t : threads)
        t = CreateThread(nullptr, 0, create_and_free_many, nullptr, 0, nullptr);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(4, threads, TRUE, 60000));
    for (HANDLE t : threads)
        CloseHandle(t);
    EXPECT_EQ(base, rst_image_live_count());
}
