// Translated menus, dialogs, message boxes and drawn text, with the sample German language file.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "fault_guard.h"
#include "xlat_table.h"
#include "xlat_test_util.h"
#include "modal_answers.h"
#include "xlat_ui.h"

namespace {

struct XlatUi : ::testing::Test {
    void SetUp() override { ASSERT_EQ(1, xlat_load_file(xlat_test_sample_path().c_str())); }
    void TearDown() override { xlat_unload(); }
};

std::wstring item_text(HMENU m, int pos)
{
    wchar_t buf[4096] = {};
    GetMenuStringW(m, (UINT)pos, buf, 4096, MF_BYPOSITION);
    return buf;
}

MENUITEMINFOW item_info(HMENU m, int pos)
{
    MENUITEMINFOW mii = {};
    mii.cbSize = sizeof mii;
    mii.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_FTYPE;
    GetMenuItemInfoW(m, (UINT)pos, TRUE, &mii);
    return mii;
}

struct test_menu {
    HMENU bar, file, launch, deeper;
    test_menu()
    {
        bar = CreateMenu();
        file = CreatePopupMenu();
        launch = CreatePopupMenu();
        deeper = CreatePopupMenu();
        AppendMenuW(deeper, MF_STRING, 40009, L"E&xit");
        AppendMenuW(launch, MF_STRING, 40062, L"Kaldris Draw KDS Easel");
        AppendMenuW(launch, MF_POPUP, (UINT_PTR)deeper, L"&Window");
        AppendMenuW(file, MF_STRING, 40006, L"&Open\tCtrl+O");
        AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(file, MF_STRING | MF_CHECKED, 40007, L"&Save");
        AppendMenuW(file, MF_STRING | MF_GRAYED, 40008, L"Save &As");
        AppendMenuW(file, MF_POPUP, (UINT_PTR)launch, L"Launch Application");
        AppendMenuW(file, MF_STRING, 40010, L"\tCtrl+Q");
        AppendMenuW(file, MF_STRING | MF_CHECKED, 40056, L"UI Animation && Effects");
        AppendMenuW(file, MF_STRING, 40011, L"Zzz &unknown");
        AppendMenuW(bar, MF_POPUP, (UINT_PTR)file, L"&File");
        // A popup item with states of its own: replacing the whole item would clear them.
        CheckMenuItem(file, 4, MF_BYPOSITION | MF_CHECKED);
        EnableMenuItem(file, 4, MF_BYPOSITION | MF_GRAYED);
    }
    ~test_menu() { DestroyMenu(bar); }
};

} // namespace

TEST_F(XlatUi, MenuTranslatedAtEveryDepthKeepingItsItems)
{
    test_menu m;
    EXPECT_EQ(1, xlat_menu(m.bar));

    EXPECT_EQ(L"Datei", item_text(m.bar, 0));
    EXPECT_EQ(m.file, item_info(m.bar, 0).hSubMenu);
    struct item_case {
        HMENU menu;
        int pos;
        const wchar_t *text;
        UINT id;
        UINT state;
        HMENU sub;
    };
    const item_case cases[] = {
        {m.file, 0, L"\u00D6ffnen\tCtrl+O", 40006, 0, nullptr},
        {m.file, 2, L"Speichern", 40007, MF_CHECKED, nullptr},
        {m.file, 3, L"Speichern unter", 40008, MF_GRAYED, nullptr},
        {m.file, 4, L"Anwendung starten", 0, MF_CHECKED | MF_GRAYED, m.launch},
        {m.file, 5, L"\tCtrl+Q", 40010, 0, nullptr},
        {m.file, 6, L"Oberfl\u00E4chenanimation && Effekte", 40056, MF_CHECKED, nullptr},
        {m.file, 7, L"Zzz unknown", 40011, 0, nullptr},
        {m.launch, 0, L"Kaldris Draw KDS Easel", 40062, 0, nullptr},
        {m.launch, 1, L"Fenster", 0, 0, m.deeper},
        {m.deeper, 0, L"Beenden", 40009, 0, nullptr},
    };
    for (const item_case &c : cases) {
        SCOPED_TRACE(testing::Message() << "position " << c.pos);
        EXPECT_EQ(std::wstring(c.text), item_text(c.menu, c.pos));
        MENUITEMINFOW mii = item_info(c.menu, c.pos);
        if (!c.sub) {
            EXPECT_EQ(c.id, mii.wID);
        }
        EXPECT_EQ(c.state, mii.fState & (MF_CHECKED | MF_GRAYED | MF_DISABLED));
        EXPECT_EQ(c.sub, mii.hSubMenu);
    }
    MENUITEMINFOW sep = item_info(m.file, 1);
    EXPECT_TRUE(sep.fType & MFT_SEPARATOR);
    EXPECT_EQ(8, GetMenuItemCount(m.file));
}

TEST_F(XlatUi, MenuUntouchedWithoutALanguage)
{
    xlat_unload();
    test_menu m;
    EXPECT_EQ(-1, xlat_menu(m.bar));
    EXPECT_EQ(L"&File", item_text(m.bar, 0));
    EXPECT_EQ(L"&Open\tCtrl+O", item_text(m.file, 0));
    EXPECT_EQ(L"E&xit", item_text(m.deeper, 0));
}

TEST_F(XlatUi, MenuItemsStayWithinTheirBuffers)
{
    // A translation far longer than an item gives way to the accelerator text; an accelerator text
    // beyond 255 characters is cut there.
    ASSERT_TRUE(xlat_test_load_lines({L"a=" + std::wstring(1021, L'W'), L"Open=Ouvrir"}));
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 1, L"&a a a\tCtrl+A");
    std::wstring long_accel = L"\t" + std::wstring(300, L'k');
    AppendMenuW(menu, MF_STRING, 2, (L"&Open" + long_accel).c_str());
    std::wstring long_item = L"&Open " + std::wstring(1100, L'x');
    AppendMenuW(menu, MF_STRING, 3, long_item.c_str());
    EXPECT_EQ(1, xlat_menu(menu));

    // 1,025 characters at most, of which the accelerator text keeps its 7.
    EXPECT_EQ(std::wstring(1018, L'W') + L"\tCtrl+A", item_text(menu, 0));
    EXPECT_EQ(L"Ouvrir" + long_accel.substr(0, 255), item_text(menu, 1));
    // 1,023 characters read, the ampersand stripped, "Open" translated.
    EXPECT_EQ(L"Ouvrir " + std::wstring(1017, L'x'), item_text(menu, 2));
    DestroyMenu(menu);
}

namespace {

HWND make_child(HWND parent, const wchar_t *cls, const wchar_t *text)
{
    return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, parent, nullptr, nullptr, nullptr);
}

std::wstring window_text(HWND w)
{
    int n = GetWindowTextLengthW(w);
    std::wstring s((size_t)n + 1, L'\0');
    GetWindowTextW(w, &s[0], n + 1);
    s.resize((size_t)n);
    return s;
}

} // namespace

TEST_F(XlatUi, DialogTranslatesTitleAndAllDescendants)
{
    HWND top = CreateWindowExW(0, L"STATIC", L"Camera Setup", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                               nullptr, nullptr);
    ASSERT_NE(nullptr, top);
    HWND button = make_child(top, L"BUTTON", L"&Open");
    HWND group = make_child(top, L"STATIC", L"");
    HWND edit = make_child(group, L"EDIT", L"No Image To Display");
    HWND grand_button = make_child(group, L"BUTTON", L"Help");
    HWND unknown = make_child(group, L"STATIC", L"Zzz");
    std::wstring long_text = L"Open " + std::wstring(5000, L'x');
    HWND big_edit =
        CreateWindowExW(0, L"EDIT", L"", WS_CHILD | ES_MULTILINE, 0, 0, 100, 20, group, nullptr, nullptr, nullptr);
    SendMessageW(big_edit, EM_SETLIMITTEXT, 0, 0);
    SetWindowTextW(big_edit, long_text.c_str());
    ASSERT_EQ(long_text, window_text(big_edit));

    EXPECT_EQ(1, xlat_dialog(top));
    EXPECT_EQ(L"Kameraeinstellungen", window_text(top));
    EXPECT_EQ(L"&\u00D6ffnen", window_text(button));
    EXPECT_EQ(L"", window_text(group));
    EXPECT_EQ(L"Kein Bild zum Anzeigen", window_text(edit));
    EXPECT_EQ(L"Hilfe", window_text(grand_button));
    EXPECT_EQ(L"Zzz", window_text(unknown));
    // A text longer than the translator reads is left whole rather than written back cut.
    EXPECT_EQ(long_text, window_text(big_edit));

    // The callback keeps an enumeration going whatever its user value.
    EXPECT_NE(0, xlat_window_text_cb(button, 0));
    EXPECT_NE(0, xlat_window_text_cb(button, 6));
    EXPECT_EQ(7, xlat_window_text_cb(button, 6));

    xlat_unload();
    SetWindowTextW(button, L"Open");
    EXPECT_EQ(-1, xlat_dialog(top));
    EXPECT_EQ(L"Open", window_text(button));
    DestroyWindow(top);
}

TEST_F(XlatUi, MessageBoxShowsTranslatedTexts)
{
    modal_answers answers;
    EXPECT_EQ(IDOK,
              xlat_message_box(nullptr, MB_OK | MB_ICONERROR, L"Missing File", L"Could not locate \"Easel.exe\""));
    ASSERT_EQ(1u, answers.boxes.size());
    EXPECT_EQ(L"Datei fehlt", answers.boxes[0].title);
    EXPECT_EQ(L"Nicht gefunden: \"Easel.exe\"", answers.boxes[0].text);
    EXPECT_EQ((UINT)(MB_OK | MB_ICONERROR), answers.boxes[0].flags);

    // With a language, an empty title or text shows nothing.
    EXPECT_EQ(0, xlat_message_box(nullptr, MB_OK, L"", L"Could not locate x"));
    EXPECT_EQ(0, xlat_message_box(nullptr, MB_OK, L"Missing File", L""));
    EXPECT_EQ(1u, answers.boxes.size());

    // Without one, the box is shown as it stands, an empty title included; the answer comes back.
    xlat_unload();
    answers.box_answer = IDCANCEL;
    EXPECT_EQ(IDCANCEL, xlat_message_box(nullptr, MB_OKCANCEL, L"", L"Could not locate x"));
    ASSERT_EQ(2u, answers.boxes.size());
    EXPECT_EQ(L"Could not locate x", answers.boxes[1].text);
    EXPECT_EQ(L"", answers.boxes[1].title);
}

namespace {

struct draw_args {
    HDC dc;
    RECT *rect;
    const wchar_t *text;
    UINT format;
    int result;
};

void draw_guarded(void *p)
{
    draw_args *a = static_cast<draw_args *>(p);
    a->result = xlat_draw_text(a->dc, a->rect, a->text, a->format);
}

} // namespace

TEST_F(XlatUi, DrawnTextIsTranslated)
{
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(nullptr, dc);
    const UINT measure = DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX;
    RECT want = {0, 0, 4, 4}, got = {0, 0, 4, 4};
    int want_h = DrawTextW(dc, L"Kein Bild zum Anzeigen", -1, &want, measure);
    EXPECT_EQ(want_h, xlat_draw_text(dc, &got, L"No Image To Display", measure));
    EXPECT_EQ(want.right, got.right);
    EXPECT_EQ(0, xlat_draw_text(dc, &got, L"", measure));

    // Text the caller passes is read-only to the drawer, even when asked to end it with an ellipsis in place.
    static const wchar_t fixed[] = L"Show Pixels on Zoom and a few more words";
    for (bool active : {true, false}) {
        if (!active)
            xlat_unload();
        RECT narrow = {0, 0, 30, 20};
        draw_args a = {dc, &narrow, fixed, DT_MODIFYSTRING | DT_END_ELLIPSIS | DT_SINGLELINE, 0};
        EXPECT_EQ(1, fault_call_guarded(draw_guarded, &a, nullptr));
        EXPECT_GT(a.result, 0);
    }
    EXPECT_STREQ(L"Show Pixels on Zoom and a few more words", fixed);
    RECT plain = {0, 0, 4, 4};
    RECT english = {0, 0, 4, 4};
    DrawTextW(dc, L"No Image To Display", -1, &english, measure);
    EXPECT_GT(xlat_draw_text(dc, &plain, L"No Image To Display", measure), 0);
    EXPECT_EQ(english.right, plain.right);
    DeleteDC(dc);
}
