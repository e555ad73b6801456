// The progress window shown while the download address goes to the browser, driven in-process by messages.
#include <gtest/gtest.h>

#include "upd_dialogs.h"
#include "version_res.h"

namespace {

TEST(UpdProgress, TextsBecomeSortedListLinesAndTheCaptionStays)
{
    HWND window = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_UPD_PROGRESS), nullptr,
                                     upd_progress_dialog_proc, 0);
    ASSERT_NE(nullptr, window);
    ShowWindow(window, SW_SHOW);
    EXPECT_NE(0, GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    HWND list = GetDlgItem(window, IDC_PROGRESS_LIST);
    EXPECT_EQ(0, SendMessageW(list, LB_GETCOUNT, 0, 0));

    SetWindowTextW(window, L"Starting Download ...");
    SetWindowTextW(window, L"Connecting");
    SetWindowTextW(window, L"Asking the browser");
    wchar_t caption[64];
    GetWindowTextW(window, caption, 64);
    EXPECT_STREQ(L"Downloading ...", caption);
    ASSERT_EQ(3, SendMessageW(list, LB_GETCOUNT, 0, 0));
    const wchar_t *sorted[] = {L"Asking the browser", L"Connecting", L"Starting Download ..."};
    for (int i = 0; i < 3; ++i) {
        wchar_t line[64];
        SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line));
        EXPECT_STREQ(sorted[i], line);
    }
    EXPECT_EQ(2, SendMessageW(list, LB_GETCURSEL, 0, 0)); // the last line is selected

    // Its logo is the 64 x 20 bitmap.
    HBITMAP logo =
        reinterpret_cast<HBITMAP>(SendDlgItemMessageW(window, IDC_PROGRESS_LOGO, STM_GETIMAGE, IMAGE_BITMAP, 0));
    BITMAP info;
    ASSERT_TRUE(logo && GetObjectW(logo, sizeof info, &info));
    EXPECT_EQ(64, info.bmWidth);
    EXPECT_EQ(20, info.bmHeight);
    DestroyWindow(window);
}

} // namespace
