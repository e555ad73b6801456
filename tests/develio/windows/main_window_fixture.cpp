// The framework windows in the test program, tool windows of a test class, and popup-menu answers.
#include "main_window_fixture.h"

#include <string.h>

#include "app_state.h"
#include "app_windows.h"
#include "develop_fixture.h"
#include "main_window.h"
#include "rst_core.h"
#include "view_geometry.h"
#include "view_state.h"

void MainWindowTest::SetUp()
{
    rst_init();
    develop_clear_document();
    resources.reset(new develio_resources());
    ASSERT_NE(nullptr, resources->module);
    app_settings = {APP_SETTINGS_VERSION, 0, 0, 0};
    app_wheel_delta = 0;
    app_curves_window = app_sharpness_window = app_markup_window = app_camsetup_window = nullptr;
    app_create_fonts();
    ASSERT_NE(0, app_create_windows());
    view_init_state();
    pump();
}

void MainWindowTest::TearDown()
{
    HWND *tools[] = {&app_curves_window, &app_sharpness_window, &app_markup_window, &app_camsetup_window};
    for (HWND *t : tools) {
        if (*t)
            DestroyWindow(*t);
        *t = nullptr;
    }
    if (app_main_window)
        DestroyWindow(app_main_window);
    // The main window's end posts WM_QUIT, which must not reach the next test's modal loops.
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    app_main_window = app_workspace_window = app_status_window = nullptr;
    develop_clear_document();
    app_delete_fonts();
    resources.reset();
}

void MainWindowTest::pump()
{
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT)
            continue;
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

LRESULT MainWindowTest::command(int id)
{
    return SendMessageW(app_main_window, WM_COMMAND, (WPARAM)id, 0);
}

void MainWindowTest::make_image(uint32_t w, uint32_t h)
{
    rst_image *img = &view_state.display_image;
    rst_image_free(img);
    ASSERT_EQ(1, rst_image_create(img, (int32_t)w, (int32_t)h));
    uint32_t *px = rst_lock(img, 0);
    ASSERT_NE(nullptr, px);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            px[(size_t)img->stride * y + x] = ((x * 37u) & 0xFF) << 16 | ((y * 53u) & 0xFF) << 8 | ((x + y) & 0xFF);
    rst_unlock(img, 0);
    view_center_image();
}

static LRESULT CALLBACK main_test_tool_proc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == msg_dock && GetWindowLongPtrW(w, GWLP_USERDATA))
        return app_dock_tool_window(w);
    return DefWindowProcW(w, m, wp, lp);
}

HWND MainWindowTest::make_tool(int w, int h, bool docks)
{
    static ATOM cls = 0;
    if (!cls) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = main_test_tool_proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"KdsTestToolWindow";
        cls = RegisterClassW(&wc);
    }
    HWND tool = CreateWindowExW(WS_EX_TOOLWINDOW, L"KdsTestToolWindow", L"tool", WS_POPUP | WS_CAPTION, 5, 5, w, h,
                                app_main_window, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(tool, GWLP_USERDATA, docks ? 1 : 0);
    return tool;
}

namespace {
struct menu_state {
    std::function<void(HWND)> fn;
    bool done;
    HWND found;
};
menu_state menu_now;

BOOL CALLBACK menu_find(HWND w, LPARAM)
{
    wchar_t cls[64];
    GetClassNameW(w, cls, 64);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (wcscmp(cls, L"#32768") == 0 && IsWindowVisible(w) && pid == GetCurrentProcessId()) {
        menu_now.found = w;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK menu_tick(HWND, UINT, UINT_PTR, DWORD)
{
    if (menu_now.done)
        return;
    menu_now.found = nullptr;
    EnumWindows(menu_find, 0);
    if (menu_now.found) {
        menu_now.done = true;
        menu_now.fn(menu_now.found);
    }
}
} // namespace

menu_answer::menu_answer(std::function<void(HWND)> fn)
{
    menu_now = {std::move(fn), false, nullptr};
    timer = SetTimer(nullptr, 0, 30, menu_tick);
}

menu_answer::~menu_answer()
{
    KillTimer(nullptr, timer);
    menu_now.done = true;
}
