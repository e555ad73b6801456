// About box: the frame composition tick by tick on known pictures (period, entry, rise, 1:1 columns), and
// the box itself opened from the program's resources.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "develio_res.h"
#include "dialog_driver.h"
#include "dlg_about.h"
#include "rst_core.h"

namespace {

uint32_t px(const rst_image &img, int x, int y)
{
    return img.pixels[(size_t)y * img.stride + x];
}

// A 400 x 400 backdrop (black with a logo pattern in the top 96 rows) and 392 x 600 credits whose every
// pixel is solid and tells its own column and row.
struct about_pictures {
    rst_image backdrop = {}, canvas = {}, credits = {};
    about_pictures(int credit_rows = 600)
    {
        rst_image_create(&backdrop, 400, 400);
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 400; ++x)
                backdrop.pixels[y * backdrop.stride + x] = y < 96 ? (0x00100000u | (uint32_t)(x * 96 + y)) : 0;
        if (credit_rows > 0) {
            rst_image_create(&credits, 392, credit_rows);
            for (int y = 0; y < credit_rows; ++y)
                for (int x = 0; x < 392; ++x)
                    credits.pixels[y * credits.stride + x] = credit_colour(x, y);
        }
        rst_set_clip(0, 0, 399, 399);
    }
    ~about_pictures()
    {
        rst_image_free(&backdrop);
        rst_image_free(&canvas);
        rst_image_free(&credits);
    }
    static uint32_t credit_colour(int x, int y) { return 0x00800000u | (uint32_t)(y << 9) | (uint32_t)x; }
    std::vector<uint32_t> frame(int tick)
    {
        about_compose(&canvas, &backdrop, &credits, tick);
        return std::vector<uint32_t>(canvas.pixels, canvas.pixels + canvas.stride * canvas.height);
    }
};

} // namespace

TEST(AboutCompose, PeriodIsCreditsHeightPlusTheWindowBelowTheLogoAndAtLeastOne)
{
    about_pictures p;
    EXPECT_EQ(about_period(&p.credits, 400), 600 + 400 - 96);
    rst_image none = {};
    EXPECT_EQ(about_period(&none, 96), 1);
    EXPECT_EQ(about_period(&none, 40), 1);
    EXPECT_EQ(about_period(&none, 400), 304);
}

TEST(AboutCompose, FramesRepeatAfterOnePeriod)
{
    about_pictures p;
    const int period = 904;
    for (int k : {0, 1, 350, 700, 903})
        EXPECT_EQ(p.frame(k), p.frame(k + period)) << "tick " << k;
    EXPECT_NE(p.frame(350), p.frame(351));
}

// Every frame keeps the logo rows; at tick 0 the credits are still below the window, so nothing but black
// lies under the logo.
TEST(AboutCompose, TickZeroShowsOnlyTheLogo)
{
    about_pictures p;
    p.frame(0);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x) {
            uint32_t want = y < 96 ? px(p.backdrop, x, y) : 0;
            ASSERT_EQ(px(p.canvas, x, y) & 0x00FFFFFF, want) << x << "," << y;
        }
}

// Between the fade bands (rows 127 to 368) canvas pixel (4 + i, r) at tick k is credits pixel
// (i, k - 304 + r): all 392 columns 1:1, rising one row per tick.
TEST(AboutCompose, CreditsRiseOneRowPerTickAtTheirOwnScale)
{
    about_pictures p;
    for (int k : {304, 500, 700}) {
        p.frame(k);
        const int y = k - 304;
        for (int r = 127; r <= 368; ++r) {
            int sy = y + r - 96;
            for (int i = 0; i < 392; ++i) {
                uint32_t want = sy >= 0 && sy < 600 ? about_pictures::credit_colour(i, sy) : 0;
                ASSERT_EQ(px(p.canvas, 4 + i, r) & 0x00FFFFFF, want) << "tick " << k << " at " << 4 + i << "," << r;
            }
            ASSERT_EQ(px(p.canvas, 3, r) & 0x00FFFFFF, 0u);
            ASSERT_EQ(px(p.canvas, 396, r) & 0x00FFFFFF, 0u);
        }
    }
    // The band under the logo starts solid black over the credits.
    p.frame(700);
    EXPECT_EQ(px(p.canvas, 200, 96) & 0x00FFFFFF, 0u);
    EXPECT_NE(px(p.canvas, 200, 126) & 0x00FFFFFF, 0u);
}

namespace {

// Bitmap 121 read from Develio.exe without the engine: 32-bit pixels, top row first.
std::vector<uint32_t> banner_pixels(HMODULE module, int *w, int *h)
{
    HBITMAP bmp = static_cast<HBITMAP>(
        LoadImageW(module, MAKEINTRESOURCEW(IDB_ABOUT_BANNER), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    BITMAP info = {};
    GetObjectW(bmp, sizeof info, &info);
    *w = info.bmWidth;
    *h = info.bmHeight;
    std::vector<uint32_t> out((size_t)*w * *h);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = *w;
    bi.bmiHeader.biHeight = -*h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    HDC dc = GetDC(nullptr);
    GetDIBits(dc, bmp, 0, (UINT)*h, out.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    DeleteObject(bmp);
    return out;
}

} // namespace

TEST(AboutBox, OpensSquareWithTheBannerOnTopAndClimbingCredits)
{
    develio_resources res;
    ASSERT_TRUE(res.module);
    int bw = 0, bh = 0;
    std::vector<uint32_t> banner = banner_pixels(res.module, &bw, &bh);
    ASSERT_EQ(bw, 400);
    ASSERT_EQ(bh, 96);

    RECT client = {};
    LONG_PTR ex_style = 0;
    int tick_before = -1, tick_after = -1;
    bool banner_ok = true, credits_ok = false;
    std::wstring caption;
    INT_PTR r = run_modal_dialog(
        L"About Kaldris Draw KDS Develio",
        [&] { return DialogBoxParamW(res.module, MAKEINTRESOURCEW(IDD_ABOUT), nullptr, dlg_about_proc, 0); },
        [&](HWND dialog) {
            GetClientRect(dialog, &client);
            wchar_t text[128] = {};
            GetWindowTextW(dialog, text, 128);
            caption = text;
            for (int y = 0; y < 96 && banner_ok; ++y)
                for (int x = 0; x < 400; ++x)
                    if ((px(about_backdrop, x, y) & 0x00FFFFFF) != (banner[(size_t)y * 400 + x] & 0x00FFFFFF)) {
                        banner_ok = false;
                        ADD_FAILURE() << "banner differs at " << x << "," << y;
                        break;
                    }
            // White letters on a clear background, as wide as the window less 8 pixels.
            credits_ok =
                about_credits.width == 392 && about_credits.height > 100 && px(about_credits, 0, 0) >> 24 == 255;
            tick_before = about_tick;
            SendMessageW(dialog, WM_TIMER, ABOUT_TIMER, 0);
            tick_after = about_tick;
            ex_style = GetWindowLongPtrW(dialog, GWL_EXSTYLE);
            SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        });
    EXPECT_EQ(r, IDCANCEL);
    EXPECT_EQ(caption, L"About Kaldris Draw KDS Develio");
    EXPECT_EQ(client.right, 400);
    EXPECT_EQ(client.bottom, 400);
    EXPECT_TRUE(banner_ok);
    EXPECT_TRUE(credits_ok);
    EXPECT_EQ(tick_after, tick_before + 1);
    EXPECT_TRUE(ex_style & WS_EX_TOPMOST);
    EXPECT_FALSE(rst_image_is_valid(&about_backdrop)) << "the pictures are freed when the box closes";
    EXPECT_FALSE(rst_image_is_valid(&about_credits));
}
