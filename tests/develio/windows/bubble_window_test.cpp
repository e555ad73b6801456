// The tooltip bubble's window driven through bubble_show and its messages, with the pointer played through
// the fader seam.
#include <gtest/gtest.h>
#include <windows.h>

#include "app_state.h"
#include "bubble_window.h"
#include "fader.h"
#include "font_util.h"
#include "seam_scope.h"

namespace {

POINT fake_cursor;
HWND fake_under;
BOOL fake_cursor_pos(POINT *pt)
{
    *pt = fake_cursor;
    return TRUE;
}
HWND fake_window_at(POINT)
{
    return fake_under;
}

class BubbleWindowTest : public ::testing::Test {
protected:
    HWND anchor = nullptr;
    seam_scope<fader_window_calls> pointer_seam{fader_calls};
    void SetUp() override
    {
        if (app_bubble_window) // left by a test of another window that showed a tooltip
            DestroyWindow(app_bubble_window);
        anchor = CreateWindowExW(0, L"STATIC", L"anchor", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr,
                                 nullptr, nullptr);
        fader_calls.cursor_pos = fake_cursor_pos;
        fader_calls.window_at = fake_window_at;
        fake_cursor = {200, 200};
        fake_under = anchor;
        bubble_last_cursor = {-1, -1};
    }
    void TearDown() override
    {
        if (app_bubble_window)
            DestroyWindow(app_bubble_window);
        DestroyWindow(anchor);
    }
    static RECT window_rect()
    {
        RECT r = {};
        GetWindowRect(app_bubble_window, &r);
        return r;
    }
    // Width and height of text as the bubble's fonts measure it.
    static SIZE measure(const wchar_t *text, bool message)
    {
        bool calibri = font_face_available(L"Calibri") != 0;
        int px = message ? (calibri ? 14 : 12) : (calibri ? 16 : 14);
        HFONT font =
            CreateFontW(-px, 0, 0, 0, FW_NORMAL, message, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, calibri ? L"Calibri" : L"Arial");
        HDC dc = GetDC(nullptr);
        HGDIOBJ old = SelectObject(dc, font);
        RECT r = {0, 0, 0, 0};
        DrawTextW(dc, text, -1, &r, DT_CALCRECT | DT_NOPREFIX | (message ? 0 : DT_SINGLELINE));
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        DeleteObject(font);
        return SIZE{r.right, r.bottom};
    }
};

} // namespace

TEST_F(BubbleWindowTest, EmptyTextWithoutABubbleMakesNothing)
{
    ASSERT_EQ(app_bubble_window, nullptr);
    EXPECT_EQ(bubble_show(L""), 0);
    EXPECT_EQ(bubble_show(nullptr), 0);
    EXPECT_EQ(bubble_hide(), 0);
    EXPECT_EQ(app_bubble_window, nullptr);
    EXPECT_EQ(FindWindowW(L"Vitrelle_Bubble", nullptr), nullptr);
}

TEST_F(BubbleWindowTest, ShowsTheTextBesideTheCursorSizedByItsFonts)
{
    ASSERT_EQ(bubble_show(L"Hand (3,4)\nRight-click for menu\nsecond line"), 1);
    ASSERT_TRUE(IsWindow(app_bubble_window));
    EXPECT_TRUE(IsWindowVisible(app_bubble_window));
    EXPECT_STREQ(bubble_title, L"Hand (3,4)");
    EXPECT_STREQ(bubble_body, L"Right-click for menu\nsecond line");
    EXPECT_EQ(bubble_anchor_window, anchor);
    EXPECT_EQ(GetForegroundWindow() == app_bubble_window, false) << "the bubble never takes the focus";

    SIZE t = measure(L"Hand (3,4)", false), m = measure(L"Right-click for menu\nsecond line", true);
    RECT r = window_rect();
    EXPECT_EQ(r.left, 224);
    EXPECT_EQ(r.top, 224);
    EXPECT_EQ(r.right - r.left, (t.cx > m.cx ? t.cx : m.cx) + 12);
    EXPECT_EQ(r.bottom - r.top, t.cy + m.cy + 6);
    EXPECT_GE((int)bubble_back_image.width, r.right - r.left);
    EXPECT_GE((int)bubble_back_image.height, r.bottom - r.top);
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(app_bubble_window, nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 240);
    EXPECT_EQ(bubble_fader.period_ms, 249);
}

TEST_F(BubbleWindowTest, ATextWhileThePointerRestsIsIgnored)
{
    bubble_show(L"First\nmessage");
    RECT first = window_rect();
    bubble_show(L"A much longer second title\n");
    EXPECT_STREQ(bubble_title, L"First");
    RECT same = window_rect();
    EXPECT_TRUE(EqualRect(&first, &same));

    fake_cursor = {260, 210};
    bubble_show(L"Tab title\thint");
    EXPECT_STREQ(bubble_title, L"Tab title\thint");
    EXPECT_STREQ(bubble_body, L"");
    RECT r = window_rect();
    SIZE t = measure(L"Tab title\thint", false);
    EXPECT_EQ(r.right - r.left, t.cx + 4 + 12);
    EXPECT_EQ(r.bottom - r.top, t.cy + 6);
}

TEST_F(BubbleWindowTest, HideMessagesAndBubbleHide)
{
    bubble_show(L"Shown\ntext");
    ASSERT_TRUE(IsWindowVisible(app_bubble_window));
    EXPECT_EQ(bubble_hide(), 1);
    EXPECT_FALSE(IsWindowVisible(app_bubble_window));
    EXPECT_STREQ(bubble_title, L"Shown") << "bubble_hide only hides";

    fake_cursor = {210, 200};
    bubble_show(L"Again");
    ASSERT_TRUE(IsWindowVisible(app_bubble_window));
    SendMessageW(app_bubble_window, msg_bubble_text, 0, 0);
    EXPECT_FALSE(IsWindowVisible(app_bubble_window));
    EXPECT_STREQ(bubble_title, L"");
    EXPECT_EQ(bubble_fader.elapsed_ms, 9999);

    fake_cursor = {220, 200};
    bubble_show(L"Third");
    ASSERT_TRUE(IsWindowVisible(app_bubble_window));
    EXPECT_EQ(bubble_show(L""), 1);
    EXPECT_FALSE(IsWindowVisible(app_bubble_window));
}

// A text pointer from anyone but bubble_show is never read: the message counts as "hide".
TEST_F(BubbleWindowTest, AForeignTextPointerHidesInsteadOfBeingRead)
{
    bubble_show(L"Mine\ntext");
    ASSERT_TRUE(IsWindowVisible(app_bubble_window));
    static wchar_t foreign[] = L"Foreign\ntext";
    fake_cursor = {300, 300};
    SendMessageW(app_bubble_window, msg_bubble_text, 0, (LPARAM)foreign);
    EXPECT_FALSE(IsWindowVisible(app_bubble_window));
    EXPECT_STREQ(bubble_title, L"");
    EXPECT_EQ(bubble_accepted_text((LPARAM)foreign), nullptr);
    EXPECT_EQ(bubble_accepted_text((LPARAM)0x10), nullptr);
    // An address that points nowhere must not be touched either.
    SendMessageW(app_bubble_window, msg_bubble_text, 0, (LPARAM)0x10);
    EXPECT_FALSE(IsWindowVisible(app_bubble_window));
}

// At each fader tick the bubble vanishes once the pointer is over another window than the one it was shown
// for; over the same window it goes on with its course.
TEST_F(BubbleWindowTest, TimerHidesWhenThePointerLeavesTheAnchor)
{
    bubble_show(L"Zoom\n100%");
    ASSERT_TRUE(IsWindowVisible(app_bubble_window));
    SendMessageW(app_bubble_window, WM_TIMER, 2, 0);
    EXPECT_TRUE(IsWindowVisible(app_bubble_window));
    EXPECT_EQ(bubble_fader.elapsed_ms, 249);

    fake_under = nullptr;
    SendMessageW(app_bubble_window, WM_TIMER, 2, 0);
    EXPECT_FALSE(IsWindowVisible(app_bubble_window));
    EXPECT_EQ(bubble_fader.elapsed_ms, 9999);
}

TEST_F(BubbleWindowTest, FadeEndsHiddenAndMouseMessagesHide)
{
    bubble_show(L"Fading");
    for (int i = 0; i < 100 && IsWindowVisible(app_bubble_window); ++i)
        SendMessageW(app_bubble_window, WM_TIMER, 2, 0);
    EXPECT_FALSE(IsWindowVisible(app_bubble_window));
    EXPECT_GE(bubble_fader.elapsed_ms, 4000);

    fake_cursor = {230, 200};
    bubble_show(L"Back");
    EXPECT_TRUE(IsWindowVisible(app_bubble_window));
    SendMessageW(app_bubble_window, WM_MOUSEMOVE, 0, 0);
    EXPECT_FALSE(IsWindowVisible(app_bubble_window));
    EXPECT_EQ(SendMessageW(app_bubble_window, WM_NCHITTEST, 0, 0), HTTRANSPARENT);
}

TEST_F(BubbleWindowTest, DestroyForgetsTheWindowAndItsBuffer)
{
    bubble_show(L"Gone soon");
    HWND w = app_bubble_window;
    DestroyWindow(w);
    EXPECT_EQ(app_bubble_window, nullptr);
    EXPECT_FALSE(rst_image_is_valid(&bubble_back_image));
    fake_cursor = {240, 200};
    EXPECT_EQ(bubble_show(L"New one"), 1);
    EXPECT_TRUE(IsWindow(app_bubble_window));
    EXPECT_NE(app_bubble_window, w);
}

// The pointer's every move lays the bubble out again: its fonts are made once with the window, kept through
// every layout, and deleted with the window.
TEST_F(BubbleWindowTest, FontsAreKeptThroughLayoutsAndDeletedWithTheWindow)
{
    ASSERT_EQ(bubble_show(L"First\nmessage"), 1);
    const HFONT made[] = {bubble_fonts.title, bubble_fonts.hint, bubble_fonts.body};
    for (HFONT f : made)
        ASSERT_EQ(GetObjectType(f), (DWORD)OBJ_FONT);

    fake_cursor = {260, 210};
    ASSERT_EQ(bubble_show(L"Second\thint\nanother message"), 1);
    ASSERT_STREQ(bubble_title, L"Second\thint");
    const HFONT kept[] = {bubble_fonts.title, bubble_fonts.hint, bubble_fonts.body};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(kept[i], made[i]) << "font " << i << " made anew by a layout";
        EXPECT_EQ(GetObjectType(made[i]), (DWORD)OBJ_FONT) << "font " << i << " deleted by a layout";
    }

    DestroyWindow(app_bubble_window);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(GetObjectType(made[i]), 0u) << "font " << i << " outlives the window";
    EXPECT_EQ(bubble_fonts.title, nullptr);
}
