// The Mark-up window driven through its messages: opening and reloading, Apply with what the user
// is told, the layout after sizing, the smallest drag and the sizing corner; a text typed and
// applied in the window of a developed file reaches the saved pvx file.
#include <gtest/gtest.h>
#include <windows.h>
#include <string.h>
#include <string>
#include "adj_curves.h"
#include "adj_render.h"
#include "app_state.h"
#include "camera_options.h"
#include "dng_writer.h"
#include "doc_open.h"
#include "doc_save.h"
#include "fader.h"
#include "pvx_test_util.h"
#include "raw_take.h"
#include "rst_core.h"
#include "test_util.h"
#include "develio_res.h"
#include "markup_text.h"
#include "markup_window.h"
#include "meta_block.h"
#include "meta_block_fixture.h"
#include "seam_scope.h"
#include "status_bar.h"
#include "tool_window_fixture.h"
#include "view_bubble.h"
#include "view_state.h"

namespace {

class MarkupWindow : public ToolWindowTest {
protected:
    void give_block(const char *text)
    {
        meta_ref ref = {};
        ref.tag = META_TAG_MARK;
        ASSERT_EQ(meta_block_create(&ref), 1);
        strcpy((char *)ref.data, text);
        if (view_state.markup_block)
            GlobalFree(view_state.markup_block);
        view_state.markup_block = ref.block;
    }
    std::string block_text() const { return std::string((const char *)view_state.markup_block + 4); }
    void apply() { SendMessageW(app_markup_window, WM_COMMAND, MAKEWPARAM(IDC_MU_APPLY, BN_CLICKED), 0); }
};

TEST_F(MarkupWindow, OpensOnceAndReloadsTheBlockText)
{
    give_block("exif.make=Kaldris;\r\n");
    ASSERT_EQ(markup_show_window(), 1);
    HWND w = app_markup_window;
    ASSERT_TRUE(IsWindow(w));
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_EQ(GetWindow(w, GW_OWNER), app_main_window);
    EXPECT_EQ(text_of(w, IDC_MU_TEXT), L"exif.make=Kaldris;\r\n");

    // Unapplied edits give way to the new block's text; no second window.
    set_text(w, IDC_MU_TEXT, L"typed but not applied");
    give_block("exif.make=Other;\r\n");
    EXPECT_EQ(markup_show_window(), 0);
    EXPECT_EQ(app_markup_window, w);
    EXPECT_EQ(text_of(w, IDC_MU_TEXT), L"exif.make=Other;\r\n");

    // Closing forgets the handle; the next request makes a new window.
    SendMessageW(w, WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(app_markup_window, nullptr);
    EXPECT_EQ(block_text(), "exif.make=Other;\r\n");
}

TEST_F(MarkupWindow, ApplyStoresTheTextAndSaysWhatHappened)
{
    give_block("old=1;\r\n");
    ASSERT_EQ(markup_show_window(), 1);
    HWND w = app_markup_window;

    set_text(w, IDC_MU_TEXT, L"exif.artist=J\u00fcrgen;\r\n");
    apply();
    EXPECT_EQ(block_text(), "exif.artist=J\xC3\xBCrgen;\r\n");
    EXPECT_EQ(status.last(), L"Mark-up Attachment Updated");
    EXPECT_STREQ(view_bubble_text, L"Mark-up Attachment Updated");
    // The reload shows what was stored.
    SendMessageW(w, msg_markup_load, 0, 0);
    EXPECT_EQ(text_of(w, IDC_MU_TEXT), L"exif.artist=J\u00fcrgen;\r\n");

    // Too long: the block keeps the start that fits and the user is warned, not told "Updated".
    set_text(w, IDC_MU_TEXT, std::wstring(5000, L'x'));
    apply();
    EXPECT_EQ(block_text(), std::string(4091, 'x'));
    EXPECT_NE(wcsstr(status.last().c_str(), L"Warning"), nullptr) << status.last();
    EXPECT_NE(wcsstr(view_bubble_text, L"Warning"), nullptr);
    EXPECT_EQ(text_of(w, IDC_MU_TEXT).size(), 5000u); // the user's text stays in the window

    // Without a block nothing is stored and the user hears of a failure.
    GlobalFree(view_state.markup_block);
    view_state.markup_block = nullptr;
    set_text(w, IDC_MU_TEXT, L"nowhere to go");
    apply();
    EXPECT_EQ(wcsstr(status.last().c_str(), L"Updated"), nullptr) << status.last();
    EXPECT_NE(wcsstr(status.last().c_str(), L"failed"), nullptr) << status.last();

    // The store message answers with its result.
    give_block("");
    set_text(w, IDC_MU_TEXT, L"a=b;");
    EXPECT_EQ(SendMessageW(w, msg_markup_store, 0, 0), MARKUP_STORED);
    EXPECT_EQ(block_text(), "a=b;");
}

// A text too long for the block is cut to what the block holds and the user is told so, with the
// limit, whether it fits the window's buffer of 32767 characters or not; never "no picture" while
// there is one.
TEST_F(MarkupWindow, ATooLongTextIsCutAndToldWithItsLimit)
{
    give_block("old=1;\r\n");
    ASSERT_EQ(markup_show_window(), 1);
    HWND w = app_markup_window;
    const struct {
        const char *what;
        std::wstring text;
        std::string stored;
    } cases[] = {
        {"one byte over the block", std::wstring(4092, L'a'), std::string(4091, 'a')},
        {"the most the buffer holds", std::wstring(32767, L'b'), std::string(4091, 'b')},
        {"one over the buffer", std::wstring(32768, L'c'), std::string(4091, 'c')},
        {"far over the buffer", std::wstring(40000, L'd'), std::string(4091, 'd')},
        // Two-byte characters: the cut falls on a character boundary, 2045 of them in 4090 bytes.
        {"umlauts over the buffer", std::wstring(33000, L'\u00fc'),
         [] {
             std::string u;
             for (int i = 0; i < 2045; i++)
                 u += "\xC3\xBC";
             return u;
         }()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        give_block("old=1;\r\n");
        set_text(w, IDC_MU_TEXT, c.text);
        ASSERT_EQ((size_t)GetWindowTextLengthW(GetDlgItem(w, IDC_MU_TEXT)), c.text.size());
        apply();
        EXPECT_EQ(block_text(), c.stored);
        EXPECT_NE(wcsstr(status.last().c_str(), L"too long"), nullptr) << status.last();
        EXPECT_NE(wcsstr(status.last().c_str(), L"4091"), nullptr) << status.last();
        EXPECT_EQ(wcsstr(status.last().c_str(), L"failed"), nullptr) << status.last();
        EXPECT_EQ(view_bubble_text, status.last());
        EXPECT_EQ((size_t)GetWindowTextLengthW(GetDlgItem(w, IDC_MU_TEXT)), c.text.size()); // the user's text stays
    }
}

// The window reads at most its buffer's 32767 characters; a text of 32768 or more was cut by that
// read, even when the block would hold all that was read. A container block with a large "MARK"
// chunk has that room, so only the window's own check can tell the cut.
TEST_F(MarkupWindow, ATextCutByTheWindowsBufferIsToldEvenWhenTheBlockHasRoom)
{
    const uint32_t room = 40000;
    const struct {
        size_t chars;
        markup_store_result result;
    } cases[] = {
        {MARKUP_TEXT_CHARS - 1, MARKUP_STORED}, // the most the buffer holds, all of it stored
        {MARKUP_TEXT_CHARS, MARKUP_CUT},        // one more than the buffer: its last character is lost
        {MARKUP_TEXT_CHARS + 1, MARKUP_CUT},
    };
    give_block("");
    ASSERT_EQ(markup_show_window(), 1);
    HWND w = app_markup_window;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chars);
        GlobalFree(view_state.markup_block);
        view_state.markup_block = meta_test_container(8 + room, {{"MARK", room, std::vector<uint8_t>(room, 0)}});
        set_text(w, IDC_MU_TEXT, std::wstring(c.chars, L'k'));
        ASSERT_EQ((size_t)GetWindowTextLengthW(GetDlgItem(w, IDC_MU_TEXT)), c.chars);
        EXPECT_EQ(SendMessageW(w, msg_markup_store, 0, 0), c.result);
        const char *data = (const char *)view_state.markup_block + 24; // past the header and the chunk's
        EXPECT_EQ(std::string(data), std::string(MARKUP_TEXT_CHARS - 1, 'k').substr(0, c.chars));
    }
}

// The window's own 200-ms timer steps the fader as its fader timer does, so the Mark-up window fades
// faster than the other tool windows. After the first tick (25 ms) each tick counts the hold's
// 249 ms, so the ninth tick reaches 2017 ms, past the 2000-ms hold: the fade has begun.
int markup_test_alpha;
int markup_test_set_alpha(HWND, int alpha)
{
    markup_test_alpha = alpha;
    return 1;
}
BOOL markup_test_no_cursor(POINT *)
{
    return FALSE;
}

TEST_F(MarkupWindow, ItsOwnTimerStepsTheFadeAsWell)
{
    give_block("");
    ASSERT_EQ(markup_show_window(), 1);
    HWND w = app_markup_window;
    seam_scope<fader_window_calls> fading(fader_calls);
    fader_calls.set_alpha = markup_test_set_alpha;
    fader_calls.cursor_pos = markup_test_no_cursor;
    markup_test_alpha = -1;
    const UINT_PTR markup_timer = 1;
    for (int tick = 1; tick <= 9; tick++) {
        SendMessageW(w, WM_TIMER, markup_timer, 0);
        EXPECT_EQ(markup_test_alpha < 255, tick == 9) << tick << ": alpha " << markup_test_alpha;
    }
    DestroyWindow(w);
}

TEST_F(MarkupWindow, ControlsFollowTheSizeAndTheWindowKeepsItsSmallestSize)
{
    give_block("");
    ASSERT_EQ(markup_show_window(), 1);
    HWND w = app_markup_window;
    auto place = [&](int id) {
        RECT r;
        GetWindowRect(GetDlgItem(w, id), &r);
        MapWindowPoints(nullptr, w, (POINT *)&r, 2);
        return r;
    };
    RECT apply_before = place(IDC_MU_APPLY), help_before = place(IDC_MU_HELP), pic_before = place(IDC_MU_PICTURE);
    const int aw = apply_before.right - apply_before.left, ah = apply_before.bottom - apply_before.top;
    const int hw = help_before.right - help_before.left, hh = help_before.bottom - help_before.top;
    const int ph = pic_before.bottom - pic_before.top;

    SetWindowPos(w, nullptr, 0, 0, 520, 430, SWP_NOMOVE | SWP_NOZORDER);
    RECT c;
    GetClientRect(w, &c);
    // Every control keeps a 10-pixel margin to the client's edges; the text fills the rest above
    // the buttons' row, leaving room for Apply and 24 pixels.
    RECT text = place(IDC_MU_TEXT), apply = place(IDC_MU_APPLY), help = place(IDC_MU_HELP), pic = place(IDC_MU_PICTURE);
    EXPECT_EQ(text.left, 10);
    EXPECT_EQ(text.top, 10);
    EXPECT_EQ(text.right, c.right - 10);
    EXPECT_EQ(text.bottom, 10 + c.bottom - ah - 34);
    EXPECT_EQ(apply.right, c.right - 10);
    EXPECT_EQ(apply.bottom, c.bottom - 10);
    EXPECT_EQ(apply.right - apply.left, aw);
    EXPECT_EQ(help.right, apply.left - 10);
    EXPECT_EQ(help.bottom, c.bottom - 10);
    EXPECT_EQ(help.right - help.left, hw);
    EXPECT_EQ(help.bottom - help.top, hh);
    EXPECT_EQ(pic.left, 10);
    EXPECT_EQ(pic.bottom, c.bottom - 10);
    EXPECT_EQ(pic.bottom - pic.top, ph);

    // A drag to a smaller rectangle is widened and lengthened to 250 pixels.
    RECT drag = {100, 100, 200, 420};
    EXPECT_EQ(SendMessageW(w, WM_SIZING, WMSZ_BOTTOMRIGHT, (LPARAM)&drag), TRUE);
    EXPECT_EQ(drag.right, 350);
    EXPECT_EQ(drag.bottom, 420);
    drag = {100, 100, 400, 120};
    SendMessageW(w, WM_SIZING, WMSZ_BOTTOMRIGHT, (LPARAM)&drag);
    EXPECT_EQ(drag.right, 400);
    EXPECT_EQ(drag.bottom, 350);

    // The 16 x 16 square at the client's lower right sizes the window; the answer comes back
    // through the dialog's result.
    POINT corner = {c.right - 3, c.bottom - 3}, outside = {c.right - 20, c.bottom - 3};
    ClientToScreen(w, &corner);
    ClientToScreen(w, &outside);
    EXPECT_EQ(SendMessageW(w, WM_NCHITTEST, 0, MAKELPARAM(corner.x, corner.y)), HTBOTTOMRIGHT);
    EXPECT_NE(SendMessageW(w, WM_NCHITTEST, 0, MAKELPARAM(outside.x, outside.y)), HTBOTTOMRIGHT);
}

TEST_F(MarkupWindow, AppliedTextIsSavedWithThePictureAndUnappliedTextIsNot)
{
    doc_reset_camera_options();
    adj_curves_reset_luts();
    adj_sharpness = 0.0;
    std::wstring dir = test_make_temp_dir(L"markup");
    dng_options opt = dng_options_default();
    opt.width = 64;
    opt.height = 48;
    std::wstring raw = dir + L"\\shot.dng";
    ASSERT_TRUE(dng_write_file(raw, opt));
    ASSERT_EQ(doc_open_file(raw.c_str()), 1);
    HWND w = app_markup_window;
    ASSERT_TRUE(IsWindow(w)) << "the development opens the window";

    set_text(w, IDC_MU_TEXT, L"exif.artist=J\u00fcrgen;\r\nnote=\U0001F600;\r\n");
    apply();
    // The block the file must carry, written out by hand: tag, UTF-8 text, zeros to 4096 bytes.
    const char utf8[] = "exif.artist=J\xC3\xBCrgen;\r\nnote=\xF0\x9F\x98\x80;\r\n";
    std::vector<uint8_t> expected_block(4096, 0);
    memcpy(expected_block.data(), "MARK", 4);
    memcpy(expected_block.data() + 4, utf8, sizeof(utf8) - 1);

    pvx_layer_desc expected;
    memset(&expected, 0, sizeof expected);
    expected.meta = expected_block.data();
    expected.meta_size = (uint32_t)expected_block.size();
    const char *cases[] = {"markup_applied", "markup_not_applied"};
    for (const char *name : cases) {
        std::wstring base = pvx_test_case_dir() + L"\\" + pvx_test_widen(name);
        wchar_t path[FILE_PATH_CHARS];
        wcscpy(path, (base + L".pvx").c_str());
        ASSERT_EQ(doc_save_pvx(path), 1);
        // The reader checks the file against the display image and the block above after this
        // program has ended.
        expected.image = view_state.display_image;
        pvx_test_write_expectation(name, expected, "kind=1\nleft=0\ntop=0\nname=\n");
        // Typed but not applied: the next save still carries the applied text.
        set_text(w, IDC_MU_TEXT, L"typed without Apply");
    }

    // The document goes with the fixture's teardown.
    test_remove_tree(dir);
}

} // namespace
