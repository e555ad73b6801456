// Click effect: frames at the start, middle and end drawn from a known captured screen, and a whole run
// against a stepped clock.
#include <gtest/gtest.h>
#include <windows.h>

#include "fake_clock.h"
#include "fault_guard.h"
#include "guifx.h"
#include "rst_core.h"
#include "util_time.h"

namespace {

const uint32_t GREY = 0x00404040, RED = 0x00FF0000;

// A captured screen: grey, with the 32 x 32 block round the clicked point red.
struct explode_images {
    rst_image screen = {}, sprite = {}, frame = {};
    explode_images()
    {
        rst_image_create(&screen, 256, 256);
        rst_image_create(&sprite, 32, 32);
        rst_image_create(&frame, 256, 256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                screen.pixels[y * screen.stride + x] = (x >= 112 && x < 144 && y >= 112 && y < 144) ? RED : GREY;
    }
    ~explode_images()
    {
        rst_image_free(&screen);
        rst_image_free(&sprite);
        rst_image_free(&frame);
    }
    uint32_t at(int x, int y) const { return frame.pixels[y * frame.stride + x]; }
    uint32_t red(int x, int y) const { return (at(x, y) >> 16) & 0xFF; }
};

int worst_difference_from_screen(const explode_images &im)
{
    int worst = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            uint32_t a = im.at(x, y), b = im.screen.pixels[y * im.screen.stride + x];
            for (int sh = 0; sh < 32; sh += 8) {
                int d = (int)((a >> sh) & 0xFF) - (int)((b >> sh) & 0xFF);
                if (d < 0)
                    d = -d;
                if (d > worst)
                    worst = d;
            }
        }
    return worst;
}

} // namespace

// At the start the sprite lies 1:1 on its own pixels and at the end it is fully transparent: both frames
// show the captured screen as it was, with the transparency byte clear.
TEST(GuifxExplode, StartAndEndFramesShowTheScreenUnchanged)
{
    for (double t : {0.0, 1.0}) {
        explode_images im;
        guifx_explode_frame(&im.screen, &im.sprite, &im.frame, t);
        EXPECT_LE(worst_difference_from_screen(im), 1) << "t = " << t;
        EXPECT_EQ(im.at(128, 128) >> 24, 0u);
    }
}

// Half way the middle block is magnified to 144 pixels (s = 56): red reaches well beyond the original block,
// most solid at the centre and fading toward the rim, while the corners outside the square stay grey.
TEST(GuifxExplode, MiddleFrameGrowsTheBlockAroundThePoint)
{
    explode_images im;
    guifx_explode_frame(&im.screen, &im.sprite, &im.frame, 0.5);
    EXPECT_GT(im.red(128, 128), 0xF0u) << "the centre keeps the clicked pixels";
    EXPECT_GT(im.red(95, 128), 0x80u) << "red now lies where the screen was grey";
    EXPECT_GT(im.red(95, 128), im.red(62, 128)) << "fading toward the rim";
    EXPECT_EQ(im.at(20, 20), GREY);
    EXPECT_EQ(im.at(230, 230), GREY);
    EXPECT_EQ(im.at(128, 40), GREY) << "outside the square (56..199)";
    for (int y = 0; y < 256; y += 17)
        for (int x = 0; x < 256; x += 13)
            ASSERT_EQ(im.at(x, y) >> 24, 0u);
}

TEST(GuifxExplode, WholeRunReturnsAndLeavesNoWindow)
{
    HWND target = CreateWindowExW(0, L"STATIC", L"target", WS_POPUP | WS_VISIBLE, 50, 50, 300, 300, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_TRUE(target);
    const long pictures = rst_image_live_count();
    int r;
    uint64_t spent;
    {
        // One counter tick per millisecond, 20 ms passing at every reading.
        fake_clock_scope clock(fake_clock_scope::counter_only);
        fake_clock.counter_step = 20;
        r = guifx_explode_at(target, 150, 150);
        spent = fake_clock.counter;
    }
    EXPECT_EQ(r, 1);
    EXPECT_GE(spent, 150u) << "the animation ran its 150 ms";
    EXPECT_LE(spent, 200u) << "and stopped after them";
    EXPECT_EQ(FindWindowW(L"guifx_Explode", nullptr), nullptr);
    EXPECT_EQ(pictures, rst_image_live_count()) << "the captured screen, the sprite and the frame are freed";
    DestroyWindow(target);
}

namespace {

// A clock that faults at its third reading, in the middle of the animation, after noting the popup
// and the bitmap of the frame it paints from.
HWND faulting_popup;
HGDIOBJ faulting_frame_bitmap;
int faulting_readings;
int faulting_counter(uint64_t *out)
{
    *out = 20u * (uint64_t)++faulting_readings;
    if (faulting_readings == 3) {
        faulting_popup = FindWindowW(L"guifx_Explode", nullptr);
        const rst_image *frame =
            faulting_popup ? reinterpret_cast<const rst_image *>(GetWindowLongPtrW(faulting_popup, GWLP_USERDATA))
                           : nullptr;
        faulting_frame_bitmap = frame ? frame->dib : nullptr;
        *(volatile int *)nullptr = 1;
    }
    return 1;
}

void explode_in_target(void *target)
{
    guifx_explode_at(static_cast<HWND>(target), 150, 150);
}

} // namespace

// A fault in the middle of the animation reaches the guard round the caller as it was (code and
// access), and the popup and the pictures it held are gone by then.
TEST(GuifxExplode, AFaultHalfWayReleasesThePopupAndThePictures)
{
    HWND target = CreateWindowExW(0, L"STATIC", L"target", WS_POPUP | WS_VISIBLE, 50, 50, 300, 300, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_TRUE(target);
    faulting_popup = nullptr;
    faulting_frame_bitmap = nullptr;
    faulting_readings = 0;
    const long pictures = rst_image_live_count();
    fault_info info = {};
    int finished;
    {
        fake_clock_scope clock(fake_clock_scope::counter_only);
        time_clock.counter = faulting_counter;
        finished = fault_call_guarded(explode_in_target, target, &info);
    }
    EXPECT_EQ(0, finished);
    EXPECT_EQ((uint32_t)EXCEPTION_ACCESS_VIOLATION, info.code);
    EXPECT_EQ(1u, info.access_kind) << "a write";
    EXPECT_EQ(0u, info.access_address);
    ASSERT_NE(nullptr, faulting_popup) << "the clock faulted while the popup was up";
    ASSERT_NE(nullptr, faulting_frame_bitmap);
    EXPECT_FALSE(IsWindow(faulting_popup));
    EXPECT_EQ(nullptr, FindWindowW(L"guifx_Explode", nullptr));
    EXPECT_EQ(0u, GetObjectType(faulting_frame_bitmap)) << "the frame's bitmap was deleted";
    EXPECT_EQ(pictures, rst_image_live_count()) << "the captured screen and the sprite too";
    DestroyWindow(target);
}
