// Input dialog for the custom zoom: the start text at and around its length limit, the dialog's
// controls after opening, OK and Cancel, and texts longer than the caller's buffer keeps.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "develio_res.h"
#include "dialog_driver.h"
#include "dlg_input.h"

TEST(DlgInput, StartTextIsKeptUpTo124Characters)
{
    struct {
        size_t length;
        size_t kept;
    } cases[] = {{0, 0}, {3, 3}, {124, 124}, {125, 0}, {126, 0}, {127, 0}, {300, 0}};
    for (const auto &c : cases) {
        std::wstring text(c.length, L'7');
        wchar_t out[INPUT_TEXT_CHARS];
        dlg_input_start_text(text.c_str(), out);
        EXPECT_EQ(std::wstring(out), std::wstring(c.kept, L'7')) << "length " << c.length;
    }
}

namespace {

struct seen_dialog {
    std::wstring caption, prompt, edit;
    DWORD sel_start = 99, sel_end = 99;
    bool edit_has_focus = false;
};

std::wstring item_text(HWND dialog, int id)
{
    wchar_t buf[2048] = {};
    GetDlgItemTextW(dialog, id, buf, 2048);
    return buf;
}

// Opens the zoom prompt on text, records what it shows, types typed and presses button.
int zoom_prompt(wchar_t *text, const std::wstring &typed, int button, seen_dialog *seen)
{
    develio_resources res;
    return (int)run_modal_dialog(
        L"Enter Zoom", [&] { return (INT_PTR)dlg_input_zoom(nullptr, text); },
        [&](HWND dialog) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) // the posted selection
                DispatchMessageW(&msg);
            wchar_t caption[256] = {};
            GetWindowTextW(dialog, caption, 256);
            seen->caption = caption;
            seen->prompt = item_text(dialog, IDC_INPUT_PROMPT);
            seen->edit = item_text(dialog, IDC_INPUT_EDIT);
            SendDlgItemMessageW(dialog, IDC_INPUT_EDIT, EM_GETSEL, (WPARAM)&seen->sel_start, (LPARAM)&seen->sel_end);
            seen->edit_has_focus = GetFocus() == GetDlgItem(dialog, IDC_INPUT_EDIT);
            SetDlgItemTextW(dialog, IDC_INPUT_EDIT, typed.c_str());
            SendMessageW(dialog, WM_COMMAND, button, 0);
        });
}

} // namespace

TEST(DlgInput, OpensWithTheCurrentValueSelectedAndReturnsTheTypedText)
{
    wchar_t text[ZOOM_TEXT_CHARS] = L"100";
    seen_dialog seen;
    EXPECT_EQ(zoom_prompt(text, L"250%", IDOK, &seen), 1);
    EXPECT_EQ(seen.caption, L"Enter Zoom");
    EXPECT_EQ(seen.prompt, L"Enter the zoom level (1% - 6400%)");
    EXPECT_EQ(seen.edit, L"100");
    EXPECT_EQ(seen.sel_start, 0u);
    EXPECT_EQ(seen.sel_end, 3u) << "typing replaces the current value";
    EXPECT_TRUE(seen.edit_has_focus);
    EXPECT_STREQ(text, L"250%");
}

TEST(DlgInput, CancelLeavesTheCallersText)
{
    std::wstring long_text(125, L'4');
    struct {
        std::wstring start;
        std::wstring shown;
    } cases[] = {{L"75", L"75"}, {long_text, L""}};
    for (const auto &c : cases) {
        wchar_t text[ZOOM_TEXT_CHARS];
        wcscpy(text, c.start.c_str());
        seen_dialog seen;
        EXPECT_EQ(zoom_prompt(text, L"999", IDCANCEL, &seen), 0);
        EXPECT_EQ(seen.edit, c.shown);
        EXPECT_EQ(std::wstring(text), c.start);
    }
}

// The caller's buffer gets at most 126 characters back, whatever was typed.
TEST(DlgInput, TypedTextIsCutTo126Characters)
{
    struct {
        size_t typed, returned;
    } cases[] = {{125, 125}, {126, 126}, {127, 126}, {1500, 126}};
    for (const auto &c : cases) {
        wchar_t text[ZOOM_TEXT_CHARS + 8];
        for (auto &ch : text)
            ch = L'#';
        wcscpy(text, L"50");
        seen_dialog seen;
        EXPECT_EQ(zoom_prompt(text, std::wstring(c.typed, L'8'), IDOK, &seen), 1);
        EXPECT_EQ(std::wstring(text), std::wstring(c.returned, L'8')) << "typed " << c.typed;
        EXPECT_EQ(text[ZOOM_TEXT_CHARS], L'#') << "nothing written past the caller's buffer";
    }
}
