// The status bar's pure layout: error words, percent and progress length, the text split, the zoom text,
// the indicator's zones.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "status_bar.h"
#include "view_geometry.h"
#include "view_state.h"

namespace {

TEST(StatusBarText, ErrorWords)
{
    const struct {
        const wchar_t *text;
        bool error;
    } cases[] = {
        {L"RAW ERROR\nOut of Memory", true},
        {L"LOADER\nLoading file...", false},
        {L"LOADER\nLoading FAILED!!", true},
        {L"X\nthe Fail word", true},
        {L"X\nwarning", true},
        {L"Crash ::app! here", true},
        {L"SAVE\nImage saved...", false},
        {L"", false},
    };
    int row = 0;
    for (const auto &c : cases)
        EXPECT_EQ(c.error, status_text_is_error(c.text)) << "row " << row++;
}

TEST(StatusBarText, SplitIntoTitleAndBody)
{
    const struct {
        const wchar_t *raw, *title, *body;
    } cases[] = {
        {L"A\tB\nC", L"A | B", L"C"},
        {L"LOADER\r\nLoading file...", L"LOADER", L"Loading file..."},
        {L"title only", L"title only", L""},
        {L"A\nB\nC", L"A", L"B"},
        {L"A\nB\rC", L"A", L"B"},
        {L"\nbody", L"", L"body"},
        {L"", L"", L""},
    };
    for (const auto &c : cases) {
        wchar_t buf[STATUS_TEXT_CHARS];
        const wchar_t *title, *body;
        status_split_text(c.raw, buf, &title, &body);
        EXPECT_STREQ(c.title, title);
        EXPECT_STREQ(c.body, body);
    }
    // 191 TABs grow to 573 characters: the copy stops at 255.
    std::wstring tabs(191, L'\t');
    wchar_t buf[STATUS_TEXT_CHARS];
    const wchar_t *title, *body;
    status_split_text(tabs.c_str(), buf, &title, &body);
    EXPECT_EQ(255u, wcslen(title));
    EXPECT_EQ(L" |  |  | ", std::wstring(title, 9));
}

TEST(StatusBarProgress, PercentAndLength)
{
    const struct {
        int done, total;
        int32_t percent;
    } cases[] = {
        {1, 3, 33},
        {2, 3, 67},
        {1, 1, 100},
        {0, 0, STATUS_NO_PROGRESS},
        {7, 0, STATUS_NO_PROGRESS},
        {0, 5, 0},
        {-1, 3, -32},
        {INT32_MAX, 1, INT32_MAX},
        {INT32_MIN, 1, INT32_MIN},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.percent, status_percent(c.done, c.total)) << c.done << "/" << c.total;
    // The fill runs from x 24; complete, it ends one pixel inside the track's end at w - 183.
    EXPECT_EQ(1000 - 184 - 24, status_progress_length(1000, 100));
    EXPECT_EQ(396, status_progress_length(1000, 50)); // 792 / 2, rounded half up
    EXPECT_EQ(8, status_progress_length(1000, 1));
}

TEST(StatusBarProgress, TimeOutAcrossTheWrap)
{
    const struct {
        uint32_t now, last;
        bool expired;
    } cases[] = {
        {5000, 3000, false},
        {5001, 3000, true},
        {2999, 3000, true},                // the clock went back
        {0x000003E8u, 0xFFFFFFF0u, false}, // 1016 ms across the wrap
        {0x00000800u, 0xFFFFFFF0u, true},  // 2064 ms across the wrap
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.expired, status_progress_expired(c.now, c.last)) << c.now << " " << c.last;
}

TEST(StatusBarZoom, TextForEveryZoomStep)
{
    const wchar_t *texts[VIEW_ZOOM_STEP_COUNT] = {L"1%",   L"2%",   L"3%",    L"5%",    L"7%",    L"10%",   L"20%",
                                                  L"30%",  L"50%",  L"70%",   L"100%",  L"200%",  L"300%",  L"400%",
                                                  L"500%", L"800%", L"1000%", L"1600%", L"2400%", L"3200%", L"6400%"};
    wchar_t out[64];
    for (int i = 0; i < VIEW_ZOOM_STEP_COUNT; ++i) {
        status_zoom_text(out, 64, view_zoom_steps[i]);
        EXPECT_STREQ(texts[i], out) << view_zoom_steps[i];
    }
    status_zoom_text(out, 64, 0.25);
    EXPECT_STREQ(L"25%", out);
}

TEST(StatusBarZoom, IndicatorZones)
{
    // On a bar 800 wide the indicator covers x 661 to 720 and y 2 to 25; its last 12 columns step.
    const struct {
        int x, y, zone;
    } cases[] = {
        {700, 10, STATUS_ZONE_MENU},     {661, 2, STATUS_ZONE_MENU},     {708, 25, STATUS_ZONE_MENU},
        {709, 3, STATUS_ZONE_ZOOM_IN},   {719, 14, STATUS_ZONE_ZOOM_IN}, {709, 15, STATUS_ZONE_ZOOM_OUT},
        {719, 25, STATUS_ZONE_ZOOM_OUT}, {720, 10, STATUS_ZONE_ZOOM_IN}, {721, 10, STATUS_ZONE_NONE},
        {660, 10, STATUS_ZONE_NONE},     {700, 1, STATUS_ZONE_NONE},     {700, 26, STATUS_ZONE_NONE},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.zone, status_indicator_zone(800, c.x, c.y)) << c.x << "," << c.y;
}

} // namespace
