// Develio's document open on a file, its pictures copied out and the document emptied again.
#include "develop_fixture.h"
#include <gtest/gtest.h>
#include "libraw.h"
#include <windows.h>
#include <string.h>
#include "adj_curves.h"
#include "adj_render.h"
#include "app_state.h"
#include "app_windows.h"
#include "camera_options.h"
#include "doc_open.h"
#include "markup_window.h"
#include "raw_take.h"
#include "rst_core.h"
#include "test_util.h"
#include "view_bubble.h"
#include "view_state.h"

// Developments in the test program end as the program's do, by showing the Mark-up window: the hook that
// the program's windows install when they are made is installed once for every test.
static const bool develop_markup_installed = (markup_install(), true);

void develop_clear_document()
{
    raw48_release(&view_state.raw48_image);
    delete view_state.raw_processor;
    rst_image_free(&view_state.display_image);
    rst_image_free(&view_state.histogram_image);
    if (view_state.markup_block)
        GlobalFree(view_state.markup_block);
    memset(&view_state, 0, sizeof(view_state));
}

void develop_close_windows()
{
    view_show_bubble(nullptr, 0);
    develop_clear_document();
    if (app_markup_window)
        DestroyWindow(app_markup_window);
    DestroyWindow(app_main_window);
    app_main_window = nullptr;
}

void develop_open_windows()
{
    develop_clear_document();
    view_state.view_zoom = 1.0;
    doc_reset_camera_options();
    adj_curves_reset_luts();
    adj_sharpness = 0.0;
    app_main_window =
        CreateWindowW(L"STATIC", L"Develio", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
}

developed_picture develop_with_develio(const std::wstring &path)
{
    developed_picture out = {};
    develop_open_windows();

    out.ok = doc_open_file(path.c_str());
    const raw48_image &r = view_state.raw48_image;
    rst_image &d = view_state.display_image;
    if (out.ok && r.pixels && rst_lock(&d, 0)) {
        out.width = r.width;
        out.height = r.height;
        out.raw48.resize((size_t)r.width * r.height * 3);
        out.display.resize((size_t)r.width * r.height);
        for (uint32_t y = 0; y < r.height; ++y) {
            memcpy(&out.raw48[(size_t)y * r.width * 3], (const uint8_t *)r.pixels + (size_t)y * r.stride,
                   (size_t)r.width * 6);
            memcpy(&out.display[(size_t)y * r.width], d.pixels + (size_t)y * d.stride, (size_t)r.width * 4);
        }
        rst_unlock(&d, 0);
    } else {
        out.ok = 0;
    }

    develop_close_windows();
    return out;
}

std::wstring develop_write_file(const std::wstring &dir, const wchar_t *name, const std::vector<uint8_t> &bytes)
{
    std::wstring path = dir + L"\\" + name;
    EXPECT_TRUE(test_write_file(path, bytes.data(), bytes.size())) << "writing " << std::string(path.begin(), path.end());
    return path;
}
