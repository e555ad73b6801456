// Config's list items: the background with its selection frame and fill, the gloss band, the disabled
// fill, and the association item with its check box burnt from the strip.
#include <gtest/gtest.h>

#include "cfg_dialogs.h"
#include "cfg_item_draw.h"
#include "config_res.h"
#include "item_screen.h"
#include "rst_item.h"
#include "wnd_guard.h"

namespace {

uint32_t px(const rst_image &img, int x, int y)
{
    return img.pixels[(size_t)img.stride * y + x];
}
int red(uint32_t p)
{
    return (int)((p >> 16) & 0xFF);
}

DRAWITEMSTRUCT item(int w, int h, UINT state, UINT id = 0, HDC dc = nullptr)
{
    DRAWITEMSTRUCT d = {};
    d.CtlType = ODT_LISTBOX;
    d.itemID = id;
    d.itemAction = ODA_DRAWENTIRE;
    d.itemState = state;
    d.hDC = dc;
    d.rcItem = {10, 100, 10 + w, 100 + h};
    return d;
}

TEST(ItemDraw, RadiusAndBandFollowTheItemHeight)
{
    struct {
        int height, radius, band;
    } cases[] = {{96, 8, 16}, {64, 8, 10}, {24, 3, 10}, {8, 2, 10}, {240, 8, 24}, {150, 8, 24}, {66, 8, 11}};
    for (auto c : cases) {
        EXPECT_EQ(c.radius, cfg_item_radius(c.height)) << c.height;
        EXPECT_EQ(c.band, cfg_item_band(c.height)) << c.height;
    }
}

TEST(ItemDraw, BackgroundOfPlainDisabledAndSelectedItems)
{
    rst_image img = {};
    const int w = 200, h = 96;
    struct {
        UINT state;
        uint32_t fill;
    } flat[] = {{0, 0x00FFFFFF}, {ODS_DISABLED, 0x00F0F0F0}, {ODS_DISABLED | ODS_SELECTED, 0x00F0F0F0}};
    for (auto c : flat) {
        DRAWITEMSTRUCT d = item(w, h, c.state);
        ASSERT_EQ(1, cfg_item_draw_background(&d, &img));
        ASSERT_EQ(1, cfg_item_draw_gloss(&img, &d));
        ASSERT_EQ((uint32_t)w, img.width);
        ASSERT_EQ((uint32_t)h, img.height);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(c.fill, px(img, x, y)) << c.state << " at " << x << "," << y;
    }

    DRAWITEMSTRUCT d = item(w, h, ODS_SELECTED);
    ASSERT_EQ(1, cfg_item_draw_background(&d, &img));
    // One pixel of frame around a fill running from 0xCCDDFF at the top to 0xCCFFFF at the bottom.
    EXPECT_EQ(0x00AABBCCu, px(img, w / 2, 0));
    EXPECT_EQ(0x00AABBCCu, px(img, w / 2, h - 1));
    EXPECT_EQ(0x00AABBCCu, px(img, 0, h / 2));
    EXPECT_EQ(0x00AABBCCu, px(img, w - 1, h / 2));
    EXPECT_EQ(0x00CCDDFFu, px(img, w / 2, 1));
    EXPECT_EQ(0x00CCFFFFu, px(img, w / 2, h - 2));
    uint32_t mid = px(img, w / 2, h / 2);
    EXPECT_GT((mid >> 8) & 0xFF, 0xDDu);
    EXPECT_LT((mid >> 8) & 0xFF, 0xFFu);
    // Radius 8: the corner pixel stays white, a pixel 8 in along the diagonal's edge is frame or fill.
    EXPECT_EQ(0x00FFFFFFu, px(img, 0, 0));
    EXPECT_EQ(0x00FFFFFFu, px(img, w - 1, h - 1));
    EXPECT_NE(0x00FFFFFFu, px(img, 8, 0));
    rst_image_free(&img);
}

TEST(ItemDraw, GlossBandCoversRowsThreeToBandPlusTwo)
{
    for (int h : {96, 64}) {
        rst_image img = {};
        const int w = 160;
        DRAWITEMSTRUCT d = item(w, h, ODS_SELECTED);
        ASSERT_EQ(1, cfg_item_draw_background(&d, &img));
        std::vector<uint32_t> before(img.pixels, img.pixels + (size_t)img.stride * h);
        ASSERT_EQ(1, cfg_item_draw_gloss(&img, &d));
        const int last = cfg_item_band(h) + 2;
        for (int y = 0; y < h; ++y) {
            uint32_t was = before[(size_t)img.stride * y + w / 2], now = px(img, w / 2, y);
            if (y >= 3 && y <= last)
                EXPECT_GT(red(now), red(was)) << h << " row " << y << " is whitened";
            else
                EXPECT_EQ(was, now) << h << " row " << y;
        }
        // Most visible at its top edge.
        EXPECT_GT(red(px(img, w / 2, 3)), red(px(img, w / 2, last)));
        // Columns 0..2 and the last three stay as they were.
        EXPECT_EQ(before[(size_t)img.stride * 5 + 2], px(img, 2, 5));
        EXPECT_EQ(before[(size_t)img.stride * 5 + w - 3], px(img, w - 3, 5));
        rst_image_free(&img);
    }
}

TEST(ItemDraw, ImageIsRemadeForAnotherSizeAndNullIsRefused)
{
    rst_image img = {};
    DRAWITEMSTRUCT a = item(50, 20, 0), b = item(70, 30, 0);
    ASSERT_EQ(1, cfg_item_draw_background(&a, &img));
    EXPECT_EQ(50u, img.width);
    ASSERT_EQ(1, cfg_item_draw_background(&b, &img));
    EXPECT_EQ(70u, img.width);
    EXPECT_EQ(30u, img.height);
    EXPECT_EQ(0, cfg_item_draw_background(&a, nullptr));
    EXPECT_EQ(0, cfg_item_draw_gloss(nullptr, &a));
    rst_image_free(&img);
}

TEST(ItemDraw, CopyPutsTheImageAtTheItemRectangle)
{
    screen_dc screen(300, 200);
    rst_image img = {};
    DRAWITEMSTRUCT d = item(60, 24, ODS_DISABLED, 0, screen.dc);
    PatBlt(screen.dc, 0, 0, 300, 200, BLACKNESS);
    ASSERT_EQ(1, cfg_item_draw_background(&d, &img));
    ASSERT_NE(0, cfg_item_copy_to_screen(&img, &d));
    EXPECT_EQ(RGB(0xF0, 0xF0, 0xF0), GetPixel(screen.dc, 10, 100));
    EXPECT_EQ(RGB(0xF0, 0xF0, 0xF0), GetPixel(screen.dc, 69, 123));
    EXPECT_EQ(RGB(0, 0, 0), GetPixel(screen.dc, 70, 123));
    EXPECT_EQ(RGB(0, 0, 0), GetPixel(screen.dc, 10, 124));
    rst_image_free(&img);
}

// A strip whose ticked cell is white but for a black pixel at (5, 5) and whose empty cell is all white.
struct test_strip {
    test_strip()
    {
        EXPECT_NE(0, rst_image_create(&rst_strip_image, 32, 16));
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x)
                rst_strip_image.pixels[(size_t)rst_strip_image.stride * y + x] = 0x00FFFFFF;
        rst_strip_image.pixels[(size_t)rst_strip_image.stride * 5 + 5] = 0;
    }
    ~test_strip() { rst_image_free(&rst_strip_image); }
};

// A dialog's item fonts are made once each and kept for every later text until the dialog frees them.
TEST(ItemDraw, FontsAreMadeOncePerDialogAndFreedWithIt)
{
    cfg_item_fonts fonts = {};
    const cfg_text_font bold_arial = {L"Arial", 14, CFG_FONT_BOLD | CFG_FONT_CLEARTYPE};
    HFONT bold = cfg_item_font(&fonts, bold_arial);
    ASSERT_NE(nullptr, bold);
    EXPECT_EQ(bold, cfg_item_font(&fonts, bold_arial));
    HFONT others[] = {
        cfg_item_font(&fonts, {L"Arial", 12, CFG_FONT_BOLD | CFG_FONT_CLEARTYPE}),
        cfg_item_font(&fonts, {L"Arial", 14, CFG_FONT_CLEARTYPE}),
        cfg_item_font(&fonts, {L"Arial", 14, CFG_FONT_BOLD | CFG_FONT_ITALIC | CFG_FONT_CLEARTYPE}),
        cfg_item_font(&fonts, {L"Arial", 14, CFG_FONT_BOLD}),
        cfg_item_font(&fonts, {L"Tahoma", 14, CFG_FONT_BOLD | CFG_FONT_CLEARTYPE}),
    };
    for (HFONT f : others) {
        EXPECT_NE(nullptr, f);
        EXPECT_NE(bold, f);
    }
    EXPECT_EQ(6, fonts.count);
    HDC dc = CreateCompatibleDC(nullptr);
    for (int i = 0; i < 3; ++i)
        cfg_item_text(&fonts, dc, 0, 0, 50, 20, L"x", bold_arial, 0, DT_SINGLELINE);
    DeleteDC(dc);
    EXPECT_EQ(6, fonts.count) << "drawing takes the kept font";
    EXPECT_EQ(OBJ_FONT, (int)GetObjectType(bold));
    cfg_item_fonts_free(&fonts);
    EXPECT_EQ(0, fonts.count);
    EXPECT_EQ(0, (int)GetObjectType(bold));
    for (HFONT f : others)
        EXPECT_EQ(0, (int)GetObjectType(f));
}

// Each style bit reaches the font that is made, and only its own property.
TEST(ItemDraw, AFontIsMadeAsItsDescriptionSays)
{
    const struct {
        cfg_text_font font;
        LONG weight;
        BYTE italic, quality;
    } cases[] = {
        {{L"Arial", 11, 0}, FW_NORMAL, FALSE, ANTIALIASED_QUALITY},
        {{L"Arial", 12, CFG_FONT_BOLD}, FW_BOLD, FALSE, ANTIALIASED_QUALITY},
        {{L"Arial", 13, CFG_FONT_ITALIC}, FW_NORMAL, TRUE, ANTIALIASED_QUALITY},
        {{L"Tahoma", 14, CFG_FONT_CLEARTYPE}, FW_NORMAL, FALSE, CLEARTYPE_QUALITY},
        {{L"Arial", 17, CFG_FONT_BOLD | CFG_FONT_ITALIC | CFG_FONT_CLEARTYPE}, FW_BOLD, TRUE, CLEARTYPE_QUALITY},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.font.pixel_height << " style " << c.font.style);
        cfg_item_fonts fonts = {};
        HFONT f = cfg_item_font(&fonts, c.font);
        ASSERT_NE(nullptr, f);
        LOGFONTW lf = {};
        ASSERT_EQ((int)sizeof lf, GetObjectW(f, sizeof lf, &lf));
        EXPECT_EQ(-c.font.pixel_height, lf.lfHeight);
        EXPECT_EQ(c.weight, lf.lfWeight);
        EXPECT_EQ(c.italic, lf.lfItalic);
        EXPECT_EQ(FALSE, lf.lfUnderline);
        EXPECT_EQ(c.quality, lf.lfQuality);
        EXPECT_STREQ(c.font.face, lf.lfFaceName);
        cfg_item_fonts_free(&fonts);
    }
}

TEST(AssocItem, FillsByStateAndBurnsTheBoxOfItsRow)
{
    test_strip strip;
    screen_dc screen(400, 200);
    struct {
        UINT state, id;
        bool ticked;
        uint32_t fill;
    } cases[] = {{ODS_SELECTED, 2, true, 0x00CCEECC}, {0, 3, true, 0x00FFFFFF}, {0, 4, false, 0x00F7F7FF}};
    for (auto c : cases) {
        DRAWITEMSTRUCT d = item(300, 24, c.state, c.id, screen.dc);
        ASSERT_EQ(1, cfg_item_draw_assoc(&d, &cfg_item_image, L"", L"", L"", c.ticked));
        EXPECT_EQ(c.fill, px(cfg_item_image, 2, 2)) << c.id;
        EXPECT_EQ(c.fill, px(cfg_item_image, 5, 4)) << c.id << ": white strip pixels leave the background";
        EXPECT_EQ(c.ticked ? 0u : c.fill, px(cfg_item_image, 9, 9)) << c.id;
    }
    DRAWITEMSTRUCT focus = item(300, 24, 0, 0, screen.dc);
    focus.itemAction = ODA_FOCUS;
    cfg_item_image.pixels[0] = 0x00123456;
    EXPECT_EQ(0, cfg_item_draw_assoc(&focus, &cfg_item_image, L".x", L"y", L"z", true));
    EXPECT_EQ(0x00123456u, cfg_item_image.pixels[0]) << "a focus change draws nothing";
    rst_image_free(&cfg_item_image);
}

TEST(AssocItem, TextsLandInTheirColumns)
{
    test_strip strip;
    screen_dc screen(400, 200);
    DRAWITEMSTRUCT d = item(300, 24, 0, 1, screen.dc);
    ASSERT_EQ(1, cfg_item_draw_assoc(&d, &cfg_item_image, L"WWWW", L"WWWWWWWWWW", L"WWWWWW", false));
    // Dark pixels of the extension in 26..70, of the program near the right edge; nothing left of 20
    // beyond the box.
    auto dark_in = [&](int x1, int x2) {
        for (int y = 0; y < 24; ++y)
            for (int x = x1; x <= x2; ++x)
                if ((px(cfg_item_image, x, y) & 0xFF) < 0x80)
                    return true;
        return false;
    };
    EXPECT_TRUE(dark_in(26, 70));
    EXPECT_TRUE(dark_in(300 - 40, 300 - 4));
    EXPECT_FALSE(dark_in(20, 25));
    rst_image_free(&cfg_item_image);
}

TEST(AssocItem, DialogLoadsTheStripAndFreesItWhenClosed)
{
    HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_ASSOC), nullptr,
                                     wnd_guarded_dialog<assoc_dialog_proc>, 0);
    ASSERT_NE(nullptr, dialog);
    ASSERT_TRUE(rst_image_refresh(&rst_strip_image));
    ASSERT_EQ(32u, rst_strip_image.width);
    ASSERT_EQ(16u, rst_strip_image.height);
    // Both boxes have a frame of (90, 100, 110) on white; only the first holds the tick. The bitmap has no
    // transparency, so every pixel is solid.
    EXPECT_EQ(0x005A646Eu, px(rst_strip_image, 1, 1));
    EXPECT_EQ(0x005A646Eu, px(rst_strip_image, 16 + 14, 14));
    EXPECT_EQ(0x00FFFFFFu, px(rst_strip_image, 16 + 8, 8));
    EXPECT_EQ(0x00145A14u, px(rst_strip_image, 6, 11));
    DestroyWindow(dialog);
    EXPECT_FALSE(rst_image_is_valid(&rst_strip_image));
}

} // namespace
