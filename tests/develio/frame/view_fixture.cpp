// Workspace test fixture: window, display image and a clean record for every test.
#include "view_fixture.h"

#include <string.h>

#include "app_state.h"
#include "develop_fixture.h"
#include "util_window.h"
#include "view_bubble.h"
#include "view_paint.h"
#include "view_state.h"

static LRESULT CALLBACK view_test_wndproc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_ERASEBKGND)
        return 1;
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        view_present(w, dc, &ps.rcPaint);
        EndPaint(w, &ps);
        return 0;
    }
    return DefWindowProcW(w, m, wp, lp);
}

uint32_t view_test_pattern(uint32_t x, uint32_t y)
{
    return ((x * 37u) & 0xFF) << 16 | ((y * 53u) & 0xFF) << 8 | ((x + y) & 0xFF);
}

void ViewTest::SetUp()
{
    rst_init();
    develop_clear_document();
    rst_image_free(&view_bubble_image);
    view_state.view_zoom = 1.0;
    view_zoom_frame_ms = 5.0;
    app_settings.show_pixels = 0;
}

void ViewTest::TearDown()
{
    develop_clear_document();
    app_workspace_window = nullptr;
    if (window)
        DestroyWindow(window);
    window = nullptr;
}

void ViewTest::make_window(int client_w, int client_h)
{
    static ATOM cls = 0;
    if (!cls) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = view_test_wndproc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"KdsViewTestWorkspace";
        cls = RegisterClassW(&wc);
    }
    window = CreateWindowExW(0, L"KdsViewTestWorkspace", L"", WS_POPUP | WS_HSCROLL | WS_VSCROLL, 0, 0, 100, 100,
                             nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, window);
    resize_client(client_w, client_h);
    view_state.workspace_window = window;
    app_workspace_window = window;
}

void ViewTest::resize_client(int client_w, int client_h)
{
    // Scroll bars take part of the window; grow the window until the client has the asked size.
    SetWindowPos(window, nullptr, 0, 0, client_w, client_h, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    RECT c = client();
    SetWindowPos(window, nullptr, 0, 0, client_w + (client_w - c.right), client_h + (client_h - c.bottom),
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
}

RECT ViewTest::client() const
{
    RECT c = {0, 0, 0, 0};
    GetClientRect(window, &c);
    return c;
}

void ViewTest::make_image(uint32_t w, uint32_t h, uint32_t (*fn)(uint32_t, uint32_t))
{
    rst_image *img = &view_state.display_image;
    rst_image_free(img);
    ASSERT_EQ(1, rst_image_create(img, (int32_t)w, (int32_t)h));
    uint32_t *px = rst_lock(img, 0);
    ASSERT_NE(nullptr, px);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            px[(size_t)img->stride * y + x] = fn(x, y);
    rst_unlock(img, 0);
}

uint32_t ViewTest::buffer_px(int x, int y) const
{
    const rst_image *bb = &view_back_buffer;
    return bb->pixels[(size_t)bb->stride * y + x];
}

std::vector<uint32_t> ViewTest::snapshot() const
{
    RECT c = client();
    std::vector<uint32_t> out;
    for (int y = 0; y < c.bottom; ++y)
        for (int x = 0; x < c.right; ++x)
            out.push_back(buffer_px(x, y));
    return out;
}
