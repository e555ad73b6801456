// Layout of the tooltip bubble: text split, size and placement against the monitor's edges, back-buffer reuse.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "bubble_window.h"

TEST(BubbleLayout, SplitKeepsAtMost511CharactersEach)
{
    wchar_t title[BUBBLE_TEXT_CHARS], body[BUBBLE_TEXT_CHARS];
    bubble_split_text(L"Zoom\nClick for menu", title, body);
    EXPECT_STREQ(title, L"Zoom");
    EXPECT_STREQ(body, L"Click for menu");

    bubble_split_text(L"One line only", title, body);
    EXPECT_STREQ(title, L"One line only");
    EXPECT_STREQ(body, L"");

    std::wstring long_title(600, L'a');
    bubble_split_text(long_title.c_str(), title, body);
    EXPECT_EQ(std::wstring(title), std::wstring(511, L'a'));
    EXPECT_STREQ(body, L"");

    std::wstring text = L"T\n" + std::wstring(600, L'b');
    bubble_split_text(text.c_str(), title, body);
    EXPECT_STREQ(title, L"T");
    EXPECT_EQ(std::wstring(body), std::wstring(511, L'b'));

    // Further line feeds stay in the message.
    bubble_split_text(L"T\nline 1\nline 2", title, body);
    EXPECT_STREQ(body, L"line 1\nline 2");
}

TEST(BubbleLayout, SizeFromTheMeasuredTexts)
{
    bubble_box b = bubble_measure_box(80, 20, false, 0, 0);
    EXPECT_EQ(b.width, 92);
    EXPECT_EQ(b.height, 26); // one line: th + 6
    b = bubble_measure_box(80, 20, true, 0, 0);
    EXPECT_EQ(b.w, 84) << "a TAB in the title gets 4 pixels more";
    b = bubble_measure_box(80, 20, false, 120, 34);
    EXPECT_EQ(b.w, 120);
    EXPECT_EQ(b.width, 132);
    EXPECT_EQ(b.height, 60);
}

// Against a 1280 x 1024 monitor: right of and below the cursor, flipped left within the bubble's width plus
// 48 pixels of the right edge (its right edge then 18 pixels left of the cursor), flipped up within n lines
// plus 48 pixels of the bottom (n = 2 with a message).
TEST(BubbleLayout, PlacementFlipsAtTheMonitorEdges)
{
    const bubble_box one = bubble_measure_box(100, 20, false, 0, 0);   // w 100, W 112, H 26
    const bubble_box two = bubble_measure_box(100, 20, false, 90, 30); // with a 30-pixel message
    struct {
        const bubble_box *box;
        POINT cursor;
        POINT at;
    } cases[] = {
        {&one, {100, 100}, {124, 124}},
        {&one, {1131, 100}, {1155, 124}}, // 1280 - 100 - 48 = 1132 is the first flipped x
        {&one, {1132, 100}, {1002, 124}},
        {&one, {1279, 100}, {1149, 124}},
        {&one, {100, 955}, {124, 979}}, // 1024 - 20 - 48 = 956 is the first flipped y with one line
        {&one, {100, 956}, {124, 906}},
        {&two, {100, 935}, {124, 959}}, // with a message: 1024 - 40 - 48 = 936
        {&two, {100, 936}, {124, 886}},
    };
    for (const auto &c : cases) {
        POINT at = bubble_place(c.cursor, *c.box, 1280, 1024);
        EXPECT_EQ(at.x, c.at.x) << c.cursor.x << "," << c.cursor.y;
        EXPECT_EQ(at.y, c.at.y) << c.cursor.x << "," << c.cursor.y;
    }
    POINT at = bubble_place({1200, 100}, one, 1280, 1024);
    EXPECT_EQ(at.x + one.width, 1200 - 18);
    // Flipped up, a bubble whose message is h high ends h - 24 below the cursor.
    at = bubble_place({100, 1000}, two, 1280, 1024);
    EXPECT_EQ(at.y + two.height, 1000 + 30 - 24);
}

TEST(BubbleLayout, BackBufferIsKeptWithinOneAndAHalfTimesTheBubble)
{
    struct {
        int bw, bh;
        bool fits;
    } cases[] = {{100, 40, true},  {99, 40, false},  {100, 39, false}, {150, 60, true},
                 {151, 60, false}, {150, 61, false}, {125, 50, true},  {0, 0, false}};
    for (const auto &c : cases)
        EXPECT_EQ(bubble_buffer_fits(c.bw, c.bh, 100, 40), c.fits) << c.bw << " x " << c.bh;
    SIZE s = bubble_buffer_size(100, 40);
    EXPECT_EQ(s.cx, 125);
    EXPECT_EQ(s.cy, 50);
}
