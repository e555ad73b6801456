// The main window driven through messages: commands, menu states, the wheel, docking, layout, dropped
// files and Send to Easel with the recorder stand-in.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app_state.h"
#include "app_windows.h"
#include "clip_export.h"
#include "app_easel.h"
#include "develio_res.h"
#include "dialog_driver.h"
#include "dng_writer.h"
#include "fake_clock.h"
#include "doc_save.h"
#include "launch_fixture.h"
#include "main_window.h"
#include "main_window_fixture.h"
#include "meta_block.h"
#include "modal_answers.h"
#include "pvx_test_util.h"
#include "seam_scope.h"
#include "status_bar.h"
#include "status_record.h"
#include "test_util.h"
#include "view_bubble.h"
#include "view_geometry.h"
#include "view_state.h"
#include "util_text.h"

namespace {

RECT rect_in_parent(HWND child)
{
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT *>(&r), 2);
    return r;
}

bool ends_with(const std::wstring &s, const std::wstring &tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The view position of an image pixel.
POINT view_of(LONG x, LONG y)
{
    POINT p = {x, y};
    view_point_to_view(&p);
    return p;
}

// A read-back case for the pvx reader: the file as written, with the display image and block it must hold.
void pvx_case_from_file(const char *name, const std::wstring &file)
{
    std::wstring base = pvx_test_case_dir() + L"\\" + pvx_test_widen(name);
    ASSERT_TRUE(CopyFileW(file.c_str(), (base + L".pvx").c_str(), FALSE));
    const rst_image &img = view_state.display_image;
    std::vector<uint8_t> tight;
    for (uint32_t y = 0; y < img.height; ++y)
        for (uint32_t x = 0; x < img.width; ++x)
            for (int k = 0; k < 4; ++k)
                tight.push_back((uint8_t)(img.pixels[(size_t)y * img.stride + x] >> (8 * k)));
    test_write_file(base + L".pixels", tight.data(), tight.size());
    if (view_state.markup_block) {
        meta_ref ref = {};
        ref.block = view_state.markup_block;
        test_write_file(base + L".meta", view_state.markup_block, meta_block_size(&ref));
    }
    char dims[96];
    snprintf(dims, sizeof dims, "width=%u\nheight=%u\n", img.width, img.height);
    test_write_file(base + L".expect", dims, strlen(dims));
}

void set_markup(const char *text)
{
    meta_ref ref = {};
    ref.tag = META_TAG_MARK;
    ASSERT_EQ(1, meta_block_create(&ref));
    memcpy(ref.data, text, strlen(text));
    view_state.markup_block = ref.block;
}

std::wstring temp_folder()
{
    wchar_t t[MAX_PATH];
    GetTempPathW(MAX_PATH, t);
    return t;
}

} // namespace

TEST_F(MainWindowTest, TogglesFlipTheirSwitch)
{
    struct row {
        int id;
        uint8_t *flag;
    };
    const row rows[] = {{CMD_SHOW_PIXELS, &app_settings.show_pixels},
                        {CMD_TRANSPARENCY, &app_settings.transparency_off},
                        {CMD_EFFECTS, &app_settings.effects_off}};
    for (const row &r : rows) {
        EXPECT_EQ(0, *r.flag);
        command(r.id);
        EXPECT_EQ(1, *r.flag) << r.id;
        command(r.id);
        EXPECT_EQ(0, *r.flag) << r.id;
    }
    // Ids outside the table, and 0 from a dismissed popup, change nothing.
    app_settings_record before = app_settings;
    command(0);
    command(40010);
    EXPECT_EQ(0, memcmp(&before, &app_settings, sizeof before));
}

TEST_F(MainWindowTest, ZoomCommandsAndFit)
{
    make_image(400, 300);
    struct row {
        int id;
        double zoom;
    };
    const row rows[] = {
        {CMD_ZOOM_25, 0.25}, {CMD_ZOOM_400, 4.0}, {CMD_ZOOM_50, 0.5}, {CMD_ZOOM_200, 2.0}, {CMD_ZOOM_100, 1.0}};
    for (const row &r : rows) {
        command(r.id);
        EXPECT_DOUBLE_EQ(r.zoom, view_state.view_zoom) << r.id;
    }
    // Fit To Window: the smaller of the two ratios of (client - 32) to the image side.
    RECT c;
    GetClientRect(app_workspace_window, &c);
    double fx = (c.right - 32.0) / 400, fy = (c.bottom - 32.0) / 300;
    command(CMD_ZOOM_FIT);
    EXPECT_NEAR(fx < fy ? fx : fy, view_state.view_zoom, 1e-9);
}

TEST_F(MainWindowTest, CustomZoomTakesTheLeadingIntegerOfTheEnteredText)
{
    make_image(400, 300);
    command(CMD_ZOOM_200);
    std::wstring shown;
    auto custom = [&] { return (INT_PTR)command(CMD_ZOOM_CUSTOM); };
    run_modal_dialog(L"Enter Zoom", custom, [&](HWND dialog) {
        wchar_t text[128];
        GetDlgItemTextW(dialog, IDC_INPUT_EDIT, text, 128);
        shown = text;
        SetDlgItemTextW(dialog, IDC_INPUT_EDIT, L"250%");
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(L"200", shown);
    EXPECT_NEAR(2.5, view_state.view_zoom, 1e-9);
    run_modal_dialog(L"Enter Zoom", custom, [](HWND dialog) {
        SetDlgItemTextW(dialog, IDC_INPUT_EDIT, L"50");
        SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_NEAR(2.5, view_state.view_zoom, 1e-9);
    // No number at all is zoom 0, which the zoom's lower limit turns into 5 %.
    run_modal_dialog(L"Enter Zoom", custom, [](HWND dialog) {
        SetDlgItemTextW(dialog, IDC_INPUT_EDIT, L"big");
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_NEAR(0.05, view_state.view_zoom, 1e-9);
}

TEST_F(MainWindowTest, MenuStatesFollowImageSwitchesAndToolWindows)
{
    HWND tools[4] = {make_tool(100, 80, true), make_tool(100, 80, true), make_tool(100, 80, false),
                     make_tool(100, 80, true)};
    app_curves_window = tools[0];
    app_sharpness_window = tools[1];
    app_camsetup_window = tools[2];
    app_markup_window = tools[3];
    const int tool_ids[4] = {CMD_CURVES, CMD_SHARPNESS, CMD_CAMERA_SETUP, CMD_MARKUP};
    const int image_ids[] = {CMD_RELOAD, CMD_SAVE, CMD_SAVE_AS, CMD_COPY, CMD_SEND_TO_EASEL};
    HMENU bar = GetMenu(app_main_window);
    ASSERT_NE(nullptr, bar);
    for (int combo = 0; combo < 256; ++combo) {
        bool image = combo & 1;
        if (image != (rst_image_is_valid(&view_state.display_image) != 0)) {
            if (image)
                make_image(40, 30);
            else
                rst_image_free(&view_state.display_image);
        }
        app_settings.transparency_off = (combo >> 1) & 1;
        app_settings.show_pixels = (combo >> 2) & 1;
        app_settings.effects_off = (combo >> 3) & 1;
        for (int t = 0; t < 4; ++t)
            ShowWindow(tools[t], (combo >> (4 + t)) & 1 ? SW_SHOWNOACTIVATE : SW_HIDE);
        SendMessageW(app_main_window, WM_INITMENUPOPUP, (WPARAM)bar, 0);
        auto checked = [&](int id) { return (GetMenuState(bar, id, MF_BYCOMMAND) & MF_CHECKED) != 0; };
        for (int id : image_ids)
            EXPECT_EQ(!image, (GetMenuState(bar, id, MF_BYCOMMAND) & MF_GRAYED) != 0) << combo << " " << id;
        EXPECT_EQ(app_settings.transparency_off == 0, checked(CMD_TRANSPARENCY)) << combo;
        EXPECT_EQ(app_settings.show_pixels != 0, checked(CMD_SHOW_PIXELS)) << combo;
        EXPECT_EQ(app_settings.effects_off == 0, checked(CMD_EFFECTS)) << combo;
        for (int t = 0; t < 4; ++t)
            EXPECT_EQ(((combo >> (4 + t)) & 1) != 0, checked(tool_ids[t])) << combo << " tool " << t;
    }
    // A closed tool window (handle 0) has no tick.
    ShowWindow(tools[0], SW_SHOWNOACTIVATE);
    app_curves_window = nullptr;
    SendMessageW(app_main_window, WM_INITMENUPOPUP, (WPARAM)bar, 0);
    EXPECT_EQ(0u, GetMenuState(bar, CMD_CURVES, MF_BYCOMMAND) & MF_CHECKED);
    DestroyWindow(tools[0]);
}

TEST_F(MainWindowTest, WheelZoomsOneStepPerTwoNotches)
{
    struct row {
        const char *name;
        std::vector<short> deltas;
        double start, zoom;
        const wchar_t *status; // null: no status text
    };
    // Steps around 100 % are 70 %, 100 %, 200 %, 300 %; the floor is 5 %.
    const row rows[] = {
        {"one notch", {120}, 1.0, 1.0, nullptr},
        {"two notches", {120, 120}, 1.0, 2.0, L"Zooming In\nDisplaying at 200%"},
        {"forward and back", {120, -120, 120}, 1.0, 1.0, nullptr},
        {"one large message", {480}, 1.0, 2.0, L"Zooming In\nDisplaying at 200%"},
        {"two steps", {240, 240}, 1.0, 3.0, L"Zooming In\nDisplaying at 300%"},
        {"back", {-120, -120}, 1.0, 0.7, L"Zooming Out\nDisplaying at 70%"},
        {"at the floor", {-240}, 0.05, 0.05, L"Zooming Out\nDisplaying at 5%"},
    };
    make_image(400, 300);
    status_record status;
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        app_wheel_delta = 0;
        view_state.view_zoom = r.start;
        view_center_image();
        status_set_text(L"before");
        for (short d : r.deltas)
            EXPECT_EQ(0, SendMessageW(app_main_window, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)d), MAKELPARAM(10, 10)));
        EXPECT_NEAR(r.zoom, view_state.view_zoom, 1e-9);
        EXPECT_EQ(r.status ? r.status : L"before", status.last());
    }
    // With Ctrl the image centre stays where it is.
    app_wheel_delta = 0;
    view_state.view_zoom = 1.0;
    view_center_image();
    view_state.view_scroll_x += 37; // off-centre, so that the anchor matters
    POINT before = view_of(200, 150);
    SendMessageW(app_main_window, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, 240), MAKELPARAM(10, 10));
    EXPECT_NEAR(2.0, view_state.view_zoom, 1e-9);
    POINT after = view_of(200, 150);
    EXPECT_NEAR(before.x, after.x, 2);
    EXPECT_NEAR(before.y, after.y, 2);
}

TEST_F(MainWindowTest, DockAllLinesUpToolWindowsAlongTheWorkspace)
{
    app_curves_window = make_tool(200, 150, true);
    app_sharpness_window = make_tool(180, 120, true);
    app_markup_window = make_tool(250, 160, true);
    app_camsetup_window = make_tool(220, 300, false);
    command(CMD_DOCK_ALL);
    RECT ws, c, s, m, cam;
    GetWindowRect(app_workspace_window, &ws);
    GetWindowRect(app_curves_window, &c);
    GetWindowRect(app_sharpness_window, &s);
    GetWindowRect(app_markup_window, &m);
    GetWindowRect(app_camsetup_window, &cam);
    EXPECT_EQ(ws.right - 20, c.right);
    EXPECT_EQ(ws.bottom - 44, c.bottom);
    EXPECT_EQ(c.left - 12, s.right);
    EXPECT_EQ(ws.bottom - 44, s.bottom);
    EXPECT_EQ(s.left - 12, m.right);
    EXPECT_EQ(ws.bottom - 44, m.bottom);
    EXPECT_EQ(200, c.right - c.left);
    EXPECT_EQ(160, m.bottom - m.top);
    // Camera Setup does not dock: it is shown again where it was.
    EXPECT_EQ(5, cam.left);
    EXPECT_EQ(5, cam.top);
    for (HWND t : {app_curves_window, app_sharpness_window, app_markup_window, app_camsetup_window})
        EXPECT_TRUE(IsWindowVisible(t));

    // A window wider than the space left stops at the workspace's left edge.
    SetWindowPos(app_markup_window, nullptr, 0, 0, (ws.right - ws.left) - 100, 160,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    app_dock_tool_window(app_markup_window);
    GetWindowRect(app_markup_window, &m);
    EXPECT_EQ(ws.left, m.left);

    // Placement alone, from rectangles: no other windows, and two others in any order.
    RECT w = {100, 50, 900, 650};
    POINT p = app_dock_position(&w, nullptr, 0, 200, 100);
    EXPECT_EQ(900 - 20 - 200, p.x);
    EXPECT_EQ(650 - 44 - 100, p.y);
    RECT others[2] = {{500, 0, 700, 10}, {300, 0, 480, 10}};
    p = app_dock_position(&w, others, 2, 100, 100);
    EXPECT_EQ(300 - 12 - 100, p.x);
}

TEST_F(MainWindowTest, MinimisingHidesToolWindowsAndMaximisingDocksThem)
{
    app_curves_window = make_tool(200, 150, true);
    ShowWindow(app_curves_window, SW_SHOWNOACTIVATE);
    SendMessageW(app_main_window, WM_SIZE, SIZE_MINIMIZED, 0);
    EXPECT_FALSE(IsWindowVisible(app_curves_window));
    SendMessageW(app_main_window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(800, 600));
    EXPECT_TRUE(IsWindowVisible(app_curves_window));
    SetWindowPos(app_curves_window, nullptr, 3, 3, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(app_main_window, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(800, 600));
    pump(); // Dock All comes as a posted command
    RECT ws, c;
    GetWindowRect(app_workspace_window, &ws);
    GetWindowRect(app_curves_window, &c);
    EXPECT_EQ(ws.right - 20, c.right);
    EXPECT_EQ(ws.bottom - 44, c.bottom);
}

TEST_F(MainWindowTest, LayoutSizeLimitAndSizeGrip)
{
    ShowWindow(app_main_window, SW_RESTORE);
    SetWindowPos(app_main_window, nullptr, 10, 10, 820, 700, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client;
    GetClientRect(app_main_window, &client);
    RECT ws = rect_in_parent(app_workspace_window), sb = rect_in_parent(app_status_window);
    EXPECT_EQ(0, ws.left);
    EXPECT_EQ(0, ws.top);
    EXPECT_EQ(client.right, ws.right);
    EXPECT_EQ(client.bottom - 28, ws.bottom);
    EXPECT_EQ(0, sb.left);
    EXPECT_EQ(client.bottom - 28, sb.top);
    EXPECT_EQ(client.right, sb.right);
    EXPECT_EQ(client.bottom, sb.bottom);

    struct sizing {
        RECT in, out;
    };
    const sizing rows[] = {{{0, 0, 300, 300}, {0, 0, 600, 600}},
                           {{50, 60, 850, 400}, {50, 60, 850, 660}},
                           {{-10, -20, 500, 900}, {-10, -20, 590, 900}},
                           {{0, 0, 700, 600}, {0, 0, 700, 600}}};
    for (const sizing &r : rows) {
        RECT drag = r.in;
        EXPECT_EQ(TRUE, SendMessageW(app_main_window, WM_SIZING, WMSZ_BOTTOMRIGHT, (LPARAM)&drag));
        EXPECT_TRUE(EqualRect(&r.out, &drag))
            << drag.left << "," << drag.top << "," << drag.right << "," << drag.bottom;
    }

    auto hit = [&](int x, int y) {
        POINT p = {x, y};
        ClientToScreen(app_main_window, &p);
        return SendMessageW(app_main_window, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
    };
    EXPECT_EQ(HTBOTTOMRIGHT, hit(client.right - 1, client.bottom - 1));
    EXPECT_EQ(HTBOTTOMRIGHT, hit(client.right - 16, client.bottom - 16));
    EXPECT_NE(HTBOTTOMRIGHT, hit(client.right - 17, client.bottom - 1));
    EXPECT_NE(HTBOTTOMRIGHT, hit(client.right - 1, client.bottom - 17));
    ShowWindow(app_main_window, SW_MAXIMIZE);
    GetClientRect(app_main_window, &client);
    EXPECT_NE(HTBOTTOMRIGHT, hit(client.right - 1, client.bottom - 1));
}

namespace {
// Drops files on the main window as the shell does, wide paths in one block.
LRESULT drop(const std::vector<std::wstring> &files)
{
    size_t chars = 1;
    for (const auto &f : files)
        chars += f.size() + 1;
    HGLOBAL h = GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(wchar_t));
    DROPFILES *df = static_cast<DROPFILES *>(GlobalLock(h));
    df->pFiles = sizeof(DROPFILES);
    df->fWide = TRUE;
    wchar_t *at = reinterpret_cast<wchar_t *>(df + 1);
    for (const auto &f : files) {
        memcpy(at, f.c_str(), (f.size() + 1) * sizeof(wchar_t));
        at += f.size() + 1;
    }
    GlobalUnlock(h);
    return SendMessageW(app_main_window, WM_DROPFILES, (WPARAM)h, 0);
}
} // namespace

TEST_F(MainWindowTest, DropOpensTheFirstFileOnly)
{
    std::wstring dir = test_make_temp_dir(L"drop");
    dng_options opt = dng_options_default();
    opt.width = 64;
    opt.height = 48;
    std::wstring first = dir + L"\\first.dng", second = dir + L"\\second.dng";
    ASSERT_TRUE(dng_write_file(first, opt));
    ASSERT_TRUE(dng_write_file(second, opt));
    // A first path longer than the buffers is refused, not cut to a file that exists.
    std::wstring too_long = first + std::wstring(300, L'x');
    EXPECT_EQ(0, drop({too_long, second}));
    EXPECT_STREQ(L"", view_state.raw_path);
    EXPECT_EQ(0, drop({first, second, dir + L"\\third.dng"}));
    EXPECT_EQ(first, view_state.raw_path);
    EXPECT_TRUE(rst_image_is_valid(&view_state.display_image));
    test_remove_tree(dir);
}

// A dropped DNG whose tiles were all cut away is refused as damaged: the title, the path and the
// picture stay, and the error is shown in the workspace and the status bar.
TEST_F(MainWindowTest, ADroppedFileWithoutItsPixelDataLeavesTheDocument)
{
    std::wstring dir = test_make_temp_dir(L"dropcut");
    dng_options opt = dng_options_default();
    opt.width = 100;
    opt.height = 70;
    opt.compression = DNG_LOSSLESS_JPEG;
    opt.tile_width = opt.tile_length = 32;
    std::wstring good = dir + L"\\good.dng", cut = dir + L"\\cut.dng";
    ASSERT_TRUE(dng_write_file(good, opt));
    std::vector<uint8_t> header = dng_truncated(opt, dng_pixel_data_offsets(opt)[0]);
    ASSERT_TRUE(test_write_file(cut, header.data(), header.size()));
    drop({good});
    ASSERT_EQ(good, view_state.raw_path);
    wchar_t title[256] = {};
    GetWindowTextW(app_main_window, title, 256);
    const std::wstring good_title = title;
    EXPECT_EQ(L"good.dng | Kaldris Draw KDS Develio", good_title);
    ASSERT_TRUE(rst_image_is_valid(&view_state.display_image));
    std::vector<uint32_t> picture(view_state.display_image.pixels,
                                  view_state.display_image.pixels + view_state.display_image.stride * 70);

    std::vector<std::wstring> steps;
    {
        status_record status;
        drop({cut});
        steps = status.texts;
    }
    ASSERT_GE(steps.size(), 2u);
    EXPECT_EQ(L"RAW ERROR\nCorrupted data or unexpected EOF", steps[steps.size() - 2]);
    EXPECT_EQ(L"LOADER\nLoading FAILED!!...", steps.back());
    EXPECT_TRUE(rst_image_is_valid(&view_bubble_image));
    EXPECT_EQ(good, view_state.raw_path);
    GetWindowTextW(app_main_window, title, 256);
    EXPECT_EQ(good_title, title);
    ASSERT_EQ(100u, view_state.display_image.width);
    EXPECT_TRUE(std::equal(picture.begin(), picture.end(), view_state.display_image.pixels));
    test_remove_tree(dir);
}

TEST_F(MainWindowTest, SaveFallsBackToSaveAsWhenTheRememberedFileIsGone)
{
    make_image(40, 30);
    std::wstring dir = test_make_temp_dir(L"save");
    std::wstring kept = dir + L"\\kept.pvx", gone = dir + L"\\gone.pvx", chosen = dir + L"\\chosen.pvx";
    wchar_t path[260];
    wcscpy(path, kept.c_str());
    ASSERT_EQ(1, doc_save_pvx(path));
    modal_answers answers;
    answers.save_answer = [&](OPENFILENAMEW *ofn) {
        wcscpy(ofn->lpstrFile, chosen.c_str());
        return TRUE;
    };
    // The remembered file exists: saved there without asking.
    command(CMD_SAVE);
    EXPECT_EQ(0, answers.save_calls);
    EXPECT_EQ(kept, view_state.save_path);
    // The remembered file was deleted: the Save As dialog asks.
    wcscpy(view_state.save_path, gone.c_str());
    command(CMD_SAVE);
    EXPECT_EQ(1, answers.save_calls);
    EXPECT_EQ(chosen, view_state.save_path);
    EXPECT_TRUE(GetFileAttributesW(chosen.c_str()) != INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(GetFileAttributesW(gone.c_str()) == INVALID_FILE_ATTRIBUTES);
    // Without an image, Save and Save As do nothing.
    rst_image_free(&view_state.display_image);
    view_state.save_path[0] = 0;
    command(CMD_SAVE);
    command(CMD_SAVE_AS);
    EXPECT_EQ(1, answers.save_calls);
    test_remove_tree(dir);
}

TEST_F(MainWindowTest, SendToEaselWritesATemporaryPvxOrResavesTheSavedOne)
{
    launch_folder folder;
    folder.copy(L"Easel.exe");
    make_image(64, 48);
    set_markup("camera=Test\r\nlens=50mm\r\n");
    wcscpy(view_state.raw_path, L"C:\\photos\\holiday.shot.CR2");
    modal_answers answers;

    // Never saved: a pvx named after the RAW file in the temporary folder, handed over for deletion.
    command(CMD_SEND_TO_EASEL);
    auto starts = folder.wait_for_starts(1);
    ASSERT_EQ(1u, starts.size());
    EXPECT_TRUE(text_equal_nocase((folder.dir + L"\\Easel.exe").c_str(), starts[0].program.c_str()));
    std::wstring temp = temp_folder() + L"holiday.shot.pvx";
    EXPECT_TRUE(ends_with(starts[0].command_line, L" " + temp + L" /delete_source")) << starts[0].command_line;
    EXPECT_STREQ(L"", view_state.save_path);
    pvx_case_from_file("send_to_easel_temp", temp);
    DeleteFileW(temp.c_str());
    // A following Save asks for a name.
    command(CMD_SAVE);
    EXPECT_EQ(1, answers.save_calls);

    // Saved before: saved there again (with today's pixels) and only its path handed over.
    std::wstring saved = folder.dir + L"\\saved.pvx";
    wchar_t path[260];
    wcscpy(path, saved.c_str());
    ASSERT_EQ(1, doc_save_pvx(path));
    uint32_t *px = rst_lock(&view_state.display_image, 0);
    px[5] = 0x00123456;
    rst_unlock(&view_state.display_image, 0);
    command(CMD_SEND_TO_EASEL);
    starts = folder.wait_for_starts(2);
    ASSERT_EQ(2u, starts.size());
    EXPECT_TRUE(ends_with(starts[1].command_line, L" " + saved)) << starts[1].command_line;
    EXPECT_EQ(saved, view_state.save_path);
    pvx_case_from_file("send_to_easel_resaved", saved);
    EXPECT_TRUE(answers.boxes.empty());
}

TEST_F(MainWindowTest, SendToEaselRefusesNamesThatWouldLeaveTheTemporaryFolder)
{
    struct row {
        const wchar_t *raw, *want; // want: the file name in the temporary folder, or null when refused
    };
    const row rows[] = {
        {L"C:\\a\\shot.dng", L"shot.pvx"}, {L"C:/a/b/shot.NEF", L"shot.pvx"},
        {L"C:\\a.b\\shot", nullptr}, // no extension: nothing is saved
        {L"shot.x.dng", L"shot.x.pvx"},    {L"C:\\a\\..", nullptr},
        {L"C:\\a\\..dng", nullptr},        {L"C:\\a\\", nullptr},
    };
    const wchar_t *folder = L"C:\\Temp\\";
    for (const row &r : rows) {
        wchar_t out[260];
        int ok = app_easel_temp_path(folder, r.raw, out);
        if (r.want) {
            EXPECT_EQ(1, ok) << r.raw;
            EXPECT_EQ(std::wstring(L"C:\\Temp\\") + r.want, out) << r.raw;
        } else {
            EXPECT_EQ(0, ok) << r.raw;
            EXPECT_STREQ(L"", out) << r.raw;
        }
    }
    // A join that does not fit is refused, not cut.
    std::wstring deep = L"C:\\" + std::wstring(240, L't');
    wchar_t out[260];
    EXPECT_EQ(0, app_easel_temp_path(deep.c_str(), (L"C:\\" + std::wstring(30, L'n') + L".dng").c_str(), out));
    EXPECT_STREQ(L"", out);
}

TEST_F(MainWindowTest, SiblingHelpAndAboutCommands)
{
    launch_folder folder;
    folder.copy(L"Easel.exe");
    folder.copy(L"Lightbox.exe");
    folder.copy(L"Transmute.exe");
    modal_answers answers;
    command(CMD_RUN_EASEL);
    command(CMD_RUN_LIGHTBOX);
    command(CMD_RUN_TRANSMUTE);
    auto starts = folder.wait_for_starts(3);
    ASSERT_EQ(3u, starts.size());
    std::vector<std::wstring> names;
    for (const auto &s : starts)
        names.push_back(s.program.substr(s.program.find_last_of(L'\\') + 1));
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::wstring>{L"Easel.exe", L"Lightbox.exe", L"Transmute.exe"}), names);
    EXPECT_TRUE(answers.boxes.empty());

    // No Help.chm in the program folder.
    command(CMD_HELP_CONTENTS);
    ASSERT_EQ(1u, answers.boxes.size());
    EXPECT_EQ(L"File not found!!", answers.boxes[0].title);
    EXPECT_EQ(app_main_window, answers.boxes[0].owner);

    bool about_shown = false;
    run_modal_dialog(
        L"About Kaldris Draw KDS Develio", [&] { return (INT_PTR)command(CMD_ABOUT); },
        [&](HWND dialog) {
            about_shown = true;
            SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        });
    EXPECT_TRUE(about_shown);
}

// Exit takes the close box's way: the window is closed and destroyed, and its end posts WM_QUIT with
// exit code 0, which ends the message loop; shut-down follows the loop (the end-to-end test sees it).
TEST_F(MainWindowTest, ExitClosesTheMainWindowAndEndsTheLoop)
{
    ShowWindow(app_main_window, SW_RESTORE);
    const HWND main = app_main_window;
    command(CMD_EXIT);
    bool quit = false;
    WPARAM code = 99;
    for (int i = 0; i < 200 && !quit; ++i) { // at most about 2 s
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) {
                quit = true;
                code = m.wParam;
                break;
            }
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        if (!quit)
            Sleep(10);
    }
    EXPECT_TRUE(quit) << "the message loop would go on";
    EXPECT_EQ(0u, code);
    EXPECT_FALSE(IsWindow(main));
}

namespace {
// While one lives: the zoom the status bar shows at each of its paints (every zoom frame repaints it at
// once), and the number of click-effect popups this thread creates.
struct zoom_watch {
    static std::vector<double> zooms;
    static int effects;
    static WNDPROC bar_proc;
    HHOOK hook;

    static LRESULT CALLBACK bar(HWND w, UINT m, WPARAM wp, LPARAM lp)
    {
        if (m == WM_PAINT)
            zooms.push_back(view_state.view_zoom);
        return CallWindowProcW(bar_proc, w, m, wp, lp);
    }
    static LRESULT CALLBACK cbt(int code, WPARAM wp, LPARAM lp)
    {
        wchar_t cls[64] = {};
        if (code == HCBT_CREATEWND && GetClassNameW((HWND)wp, cls, 64) && wcscmp(cls, L"guifx_Explode") == 0)
            ++effects;
        return CallNextHookEx(nullptr, code, wp, lp);
    }
    zoom_watch()
    {
        bar_proc = (WNDPROC)SetWindowLongPtrW(app_status_window, GWLP_WNDPROC, (LONG_PTR)bar);
        hook = SetWindowsHookExW(WH_CBT, cbt, nullptr, GetCurrentThreadId());
        clear();
    }
    ~zoom_watch()
    {
        UnhookWindowsHookEx(hook);
        SetWindowLongPtrW(app_status_window, GWLP_WNDPROC, (LONG_PTR)bar_proc);
    }
    static void clear()
    {
        zooms.clear();
        effects = 0;
    }
};
std::vector<double> zoom_watch::zooms;
int zoom_watch::effects;
WNDPROC zoom_watch::bar_proc;

struct view_end {
    double zoom, scroll_x, scroll_y;
};
} // namespace

// "UI Animation && Effects" unticked: a click on the status bar's zoom arrow plays no click effect, and
// zoom changes (the arrow, the zoom commands, Fit To Window) show no frames between the old and the new
// zoom, ending where the animation ends. Ticked, both run; with frames too slow for any step between, the
// zoom lands at once as well, and at the same place.
TEST_F(MainWindowTest, EffectsSwitchGovernsTheClickEffectAndTheZoomAnimation)
{
    make_image(400, 300);
    RECT bar;
    GetClientRect(app_status_window, &bar);
    const RECT arrows = status_indicator_rect(bar.right);
    POINT arrow_in = {-1, -1};
    for (int y = arrows.top; y < arrows.bottom && arrow_in.x < 0; ++y)
        for (int x = arrows.left; x < arrows.right && arrow_in.x < 0; ++x)
            if (status_indicator_zone(bar.right, x, y) == STATUS_ZONE_ZOOM_IN)
                arrow_in = {x, y};
    ASSERT_GE(arrow_in.x, 0);

    struct way {
        const char *name;
        std::function<void()> act;
        double zoom;  // where it ends
        bool clicked; // through the status bar's arrow, which plays the click effect
    };
    const way ways[] = {
        {"zoom command", [this] { command(CMD_ZOOM_200); }, 2.0, false},
        {"status bar arrow",
         [&] {
             SendMessageW(app_status_window, WM_LBUTTONDOWN, 0, MAKELPARAM(arrow_in.x, arrow_in.y));
             SendMessageW(app_status_window, WM_LBUTTONUP, 0, MAKELPARAM(arrow_in.x, arrow_in.y));
         },
         2.0, true},
        {"fit to window", [this] { command(CMD_ZOOM_FIT); }, -1.0, false},
    };
    // How each zoom runs: effects on with frames at 10 ms steps of the clock; effects off; effects on
    // but with 200 ms passing at every clock reading, so that no frame fits the budget.
    struct run {
        const char *name;
        uint8_t effects_off;
        uint64_t clock_step;
        bool frames_between;
    };
    const run runs[] = {
        {"effects on", 0, 10, true},
        {"effects off", 1, 10, false},
        {"effects on, frames too slow", 0, 200, false},
    };
    fake_clock_scope clock(fake_clock_scope::counter_only);
    view_state.view_zoom = 1.0;
    view_center_image();
    view_state.view_scroll_x += 37; // off-centre, so that the anchor matters
    view_state.view_scroll_y -= 21;
    const view_end start = {view_state.view_zoom, view_state.view_scroll_x, view_state.view_scroll_y};
    for (const way &w : ways) {
        SCOPED_TRACE(w.name);
        view_end end[3];
        for (int i = 0; i < 3; ++i) {
            const run &r = runs[i];
            SCOPED_TRACE(r.name);
            if (app_settings.effects_off != r.effects_off)
                command(CMD_EFFECTS);
            ASSERT_EQ(r.effects_off, app_settings.effects_off);
            fake_clock.counter_step = r.clock_step;
            view_state.view_zoom = start.zoom;
            view_state.view_scroll_x = start.scroll_x;
            view_state.view_scroll_y = start.scroll_y;
            view_update_scrollbars();
            view_zoom_frame_ms = 5.0;
            zoom_watch watch;
            w.act();
            const double target = w.zoom > 0 ? w.zoom : view_state.view_zoom;
            EXPECT_NE(start.zoom, target);
            EXPECT_EQ(target, view_state.view_zoom);
            ASSERT_FALSE(zoom_watch::zooms.empty());
            EXPECT_EQ(target, zoom_watch::zooms.back());
            int between = 0;
            for (double z : zoom_watch::zooms)
                between += z != start.zoom && z != target;
            if (r.frames_between)
                EXPECT_GT(between, 3);
            else
                EXPECT_EQ(0, between) << "frames between the old and the new zoom";
            EXPECT_EQ(w.clicked && !r.effects_off ? 1 : 0, zoom_watch::effects);
            end[i] = {view_state.view_zoom, view_state.view_scroll_x, view_state.view_scroll_y};
        }
        EXPECT_EQ(0, app_settings.effects_off);
        // The same place: the anchor solver leaves a remainder of a few hundredths of a pixel that
        // depends on where it starts (for the animation, on its last frame's zoom).
        for (int i = 1; i < 3; ++i) {
            SCOPED_TRACE(runs[i].name);
            EXPECT_EQ(end[0].zoom, end[i].zoom);
            EXPECT_NEAR(end[0].scroll_x, end[i].scroll_x, 0.05);
            EXPECT_NEAR(end[0].scroll_y, end[i].scroll_y, 0.05);
        }
    }
}

TEST_F(MainWindowTest, PopupMenuPostsTheChoice)
{
    make_image(400, 300);
    int chosen = -1;
    {
        menu_answer answer([](HWND menu) {
            PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
            PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
        });
        chosen = app_track_popup_menu(IDR_ZOOM_POPUP);
    }
    EXPECT_EQ(CMD_ZOOM_25, chosen);
    pump();
    EXPECT_NEAR(0.25, view_state.view_zoom, 1e-9);
    {
        menu_answer answer([](HWND) { EndMenu(); });
        EXPECT_EQ(0, app_track_popup_menu(IDR_IMAGE_POPUP));
    }
    pump();
    EXPECT_NEAR(0.25, view_state.view_zoom, 1e-9);
}

namespace {
BOOL silent_beep(DWORD, DWORD)
{
    return TRUE;
}
BOOL silent_message_beep(UINT)
{
    return TRUE;
}
} // namespace

TEST_F(MainWindowTest, DocumentAndToolWindowCommands)
{
    std::wstring dir = test_make_temp_dir(L"commands");
    dng_options opt = dng_options_default();
    opt.width = 96;
    opt.height = 64;
    std::wstring dng = dir + L"\\picked.dng";
    ASSERT_TRUE(dng_write_file(dng, opt));
    modal_answers answers;

    // Open: a cancelled dialog changes nothing; a chosen file is opened.
    command(CMD_OPEN);
    EXPECT_EQ(1, answers.open_calls);
    EXPECT_STREQ(L"", view_state.raw_path);
    answers.open_answer = [&](OPENFILENAMEW *ofn) {
        wcscpy(ofn->lpstrFile, dng.c_str());
        return TRUE;
    };
    command(CMD_OPEN);
    EXPECT_EQ(dng, view_state.raw_path);
    ASSERT_TRUE(rst_image_is_valid(&view_state.display_image));

    // Reload develops the same file again: a new picture of the same size.
    rst_image before = view_state.display_image;
    std::vector<std::wstring> steps;
    {
        status_record status;
        command(CMD_RELOAD);
        steps = status.texts;
    }
    EXPECT_TRUE(std::find(steps.begin(), steps.end(), L"RAW\nUnpacking image... ") != steps.end());
    EXPECT_EQ(before.width, view_state.display_image.width);

    // Copy puts the picture on the clipboard.
    {
        seam_scope<clip_sys_calls> sounds(clip_sys);
        clip_sys.beep = silent_beep;
        clip_sys.message_beep = silent_message_beep;
        if (OpenClipboard(nullptr)) {
            EmptyClipboard();
            CloseClipboard();
        }
        command(CMD_COPY);
    }
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));

    // Camera Setup and Mark-up open their windows; each is ticked in the Window menu.
    command(CMD_CAMERA_SETUP);
    command(CMD_MARKUP);
    ASSERT_TRUE(app_camsetup_window && IsWindow(app_camsetup_window));
    ASSERT_TRUE(app_markup_window && IsWindow(app_markup_window));
    HMENU bar = GetMenu(app_main_window);
    SendMessageW(app_main_window, WM_INITMENUPOPUP, (WPARAM)bar, 0);
    EXPECT_NE(0u, GetMenuState(bar, CMD_CAMERA_SETUP, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_NE(0u, GetMenuState(bar, CMD_MARKUP, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(answers.boxes.empty());
    test_remove_tree(dir);
}

TEST_F(MainWindowTest, CursorOverTheGripAndTheClientArea)
{
    ShowWindow(app_main_window, SW_RESTORE);
    SetWindowPos(app_main_window, nullptr, 10, 10, 820, 700, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client;
    GetClientRect(app_main_window, &client);
    auto set_at = [&](int x, int y, WORD hit) {
        POINT p = {x, y};
        ClientToScreen(app_main_window, &p);
        SetCursorPos(p.x, p.y);
        SetCursor(nullptr);
        return SendMessageW(app_main_window, WM_SETCURSOR, (WPARAM)app_main_window, MAKELPARAM(hit, WM_MOUSEMOVE));
    };
    EXPECT_EQ(TRUE, set_at(client.right - 3, client.bottom - 3, HTBOTTOMRIGHT));
    EXPECT_EQ(LoadCursorW(nullptr, IDC_SIZENWSE), GetCursor());
    ASSERT_NE(nullptr, app_cursor);
    EXPECT_EQ(TRUE, set_at(client.right / 2, client.bottom / 2, HTCLIENT));
    EXPECT_EQ(app_cursor, GetCursor());
}
