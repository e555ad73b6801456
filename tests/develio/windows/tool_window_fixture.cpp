// Tool-window test fixture.
#include "tool_window_fixture.h"
#include <string.h>
#include <initializer_list>
#include "app_state.h"
#include "develop_fixture.h"
#include "status_bar.h"
#include "util_window.h"
#include "view_bubble.h"
#include "view_state.h"

void ToolWindowTest::SetUp()
{
    develop_clear_document();
    app_settings = {};
    app_main_window =
        CreateWindowW(L"STATIC", L"Develio", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    app_workspace_window = nullptr;
    status.clear();
    view_bubble_text[0] = 0;
}

void ToolWindowTest::TearDown()
{
    for (HWND *w : {&app_camsetup_window, &app_markup_window})
        if (*w)
            DestroyWindow(*w);
    pump();
    EXPECT_EQ(app_camsetup_window, nullptr);
    EXPECT_EQ(app_markup_window, nullptr);
    DestroyWindow(app_main_window);
    app_main_window = nullptr;
    develop_clear_document();
}

void ToolWindowTest::pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

std::wstring ToolWindowTest::text_of(HWND dialog, int id)
{
    HWND c = GetDlgItem(dialog, id);
    std::wstring s(GetWindowTextLengthW(c) + 1, L'\0');
    GetWindowTextW(c, &s[0], (int)s.size());
    s.resize(wcslen(s.c_str()));
    return s;
}

void ToolWindowTest::set_text(HWND dialog, int id, const std::wstring &text)
{
    SetDlgItemTextW(dialog, id, text.c_str());
}

bool ToolWindowTest::checked(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

bool ToolWindowTest::enabled(HWND dialog, int id)
{
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

void ToolWindowTest::click(HWND dialog, int id)
{
    SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}
