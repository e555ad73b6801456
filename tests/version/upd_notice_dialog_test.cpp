// The update notice, driven in-process by messages, and a fault inside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "test_deadline.h"
#include "fault_probe.h"
#include "test_util.h"
#include "upd_check.h"
#include "upd_dialogs.h"
#include "upd_net.h"
#include "version_fixture.h"
#include "version_res.h"
#include "wnd_guard.h"

namespace {

struct library_scope {
    library_scope() { wcscpy(upd_program_folder, (test_bin_dir() + L"\\standins").c_str()); }
    ~library_scope() { upd_program_folder[0] = 0; }
};

RECT child_rect(HWND dialog, int id)
{
    RECT r;
    HWND child = GetDlgItem(dialog, id);
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT *>(&r), 2);
    return r;
}

SIZE client_size(HWND window)
{
    RECT r;
    GetClientRect(window, &r);
    return {r.right - r.left, r.bottom - r.top};
}

TEST(UpdNotice, PictureSetsTheLayoutAroundIt)
{
    test_http_server server;
    ASSERT_TRUE(server.running());
    library_scope library;
    http_reply reply;
    reply.body = bmp_file(600, 400, 0x204080);
    server.serve("/info/news.bmp", reply);
    wcscpy(upd_script.info, (server.base() + L"/info/news.bmp").c_str());

    HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_UPD_NOTICE), nullptr,
                                     upd_notice_dialog_proc, 0);
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(1, server.request_count("/info/news.bmp"));
    HBITMAP shown =
        reinterpret_cast<HBITMAP>(SendDlgItemMessageW(dialog, IDC_NOTICE_PICTURE, STM_GETIMAGE, IMAGE_BITMAP, 0));
    ASSERT_NE(nullptr, shown);
    BITMAP info;
    ASSERT_TRUE(GetObjectW(shown, sizeof info, &info));
    EXPECT_EQ(600, info.bmWidth);
    EXPECT_EQ(400, info.bmHeight);

    // 600 x 400: the client area becomes 620 x (430 + the DOWNLOAD button's height).
    SIZE download = client_size(GetDlgItem(dialog, IDC_NOTICE_DOWNLOAD));
    SIZE ignore = client_size(GetDlgItem(dialog, IDC_NOTICE_IGNORE));
    SIZE icon = client_size(GetDlgItem(dialog, IDC_NOTICE_ICON));
    SIZE client = client_size(dialog);
    EXPECT_EQ(620, client.cx);
    EXPECT_EQ(430 + download.cy, client.cy);

    RECT picture = child_rect(dialog, IDC_NOTICE_PICTURE);
    EXPECT_EQ(10, picture.left);
    EXPECT_EQ(10, picture.top);
    EXPECT_EQ(610, picture.right);
    EXPECT_EQ(410, picture.bottom);
    RECT d = child_rect(dialog, IDC_NOTICE_DOWNLOAD), i = child_rect(dialog, IDC_NOTICE_IGNORE),
         c = child_rect(dialog, IDC_NOTICE_ICON);
    EXPECT_EQ(client.cx - download.cx - 10, d.left);
    EXPECT_EQ(client.cy - download.cy - 10, d.top);
    EXPECT_EQ(client.cx - ignore.cx - download.cx - 20, i.left);
    EXPECT_EQ(client.cy - ignore.cy - 10, i.top);
    EXPECT_EQ(10, c.left);
    EXPECT_EQ(client.cy - icon.cy - 10, c.top);

    // Centred on the desktop.
    RECT outer, desk;
    GetWindowRect(dialog, &outer);
    GetWindowRect(GetDesktopWindow(), &desk);
    EXPECT_LE(abs((outer.left + outer.right) / 2 - (desk.left + desk.right) / 2), 1);
    EXPECT_LE(abs((outer.top + outer.bottom) / 2 - (desk.top + desk.bottom) / 2), 1);

    // The bitmap belongs to the control and goes with the dialog.
    DestroyWindow(dialog);
    EXPECT_EQ(0, GetObjectW(shown, sizeof info, &info));
}

INT_PTR CALLBACK template_only_proc(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

TEST(UpdNotice, NarrowPicturesKeepTheLayoutAndWidenTheButtonRow)
{
    // Worked example: DOWNLOAD 90 x 33, Ignore 75 x 21, icon 32 x 32. The row needs 10 + 32 + 75 + 10 +
    // 90 + 10 = 227 pixels: a picture of 207 or more keeps (w + 20); a narrower one gets 227, its
    // picture still at (10, 10). A caption needing 400 pixels widens every picture narrower than 380.
    struct width_case {
        int picture_w, caption_w, client_w;
    } cases[] = {
        {1, 0, 227},   {90, 0, 227},  {165, 0, 227}, {206, 0, 227},   {207, 0, 227},
        {208, 0, 228}, {300, 0, 320}, {1, 400, 400}, {300, 400, 400}, {381, 400, 401},
    };
    for (const width_case &c : cases) {
        upd_notice_sizes s = {};
        s.picture_w = c.picture_w;
        s.picture_h = 50;
        s.download_w = 90;
        s.download_h = 33;
        s.ignore_w = 75;
        s.ignore_h = 21;
        s.icon_w = 32;
        s.icon_h = 32;
        s.caption_w = c.caption_w;
        SIZE client = upd_notice_client_size(s);
        EXPECT_EQ(c.client_w, client.cx) << c.picture_w;
        EXPECT_EQ(50 + 33 + 30, client.cy) << c.picture_w;
        s.client_w = client.cx;
        s.client_h = client.cy;
        upd_notice_places p = upd_notice_layout(s);
        EXPECT_EQ(client.cx - 100, p.download.x) << c.picture_w;
        EXPECT_EQ(client.cx - 185, p.ignore.x) << c.picture_w;
        EXPECT_GE(p.ignore.x, p.icon.x + 32) << c.picture_w << ": Ignore over the icon";
        EXPECT_EQ(10, p.icon.x);
        EXPECT_EQ(10, p.picture.x);
        EXPECT_EQ(10, p.picture.y);
        EXPECT_EQ(client.cy - 43, p.download.y);
        EXPECT_EQ(client.cy - 31, p.ignore.y);
        EXPECT_EQ(client.cy - 42, p.icon.y);
    }
}

TEST(UpdNotice, NarrowPictureInTheRealNotice)
{
    test_http_server server;
    ASSERT_TRUE(server.running());
    library_scope library;
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    for (int width : {1, 90, 165, 207, 300}) {
        http_reply reply;
        reply.body = bmp_file(width, 60, 0x204080);
        std::string path = "/info/narrow" + std::to_string(width) + ".bmp";
        server.serve(path, reply);
        wcscpy(upd_script.info, (server.base() + std::wstring(path.begin(), path.end())).c_str());
        HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_UPD_NOTICE), nullptr,
                                         upd_notice_dialog_proc, 0);
        ASSERT_NE(nullptr, dialog);
        ASSERT_NE(0, SendDlgItemMessageW(dialog, IDC_NOTICE_PICTURE, STM_GETIMAGE, IMAGE_BITMAP, 0)) << width;
        SIZE client = client_size(dialog);
        RECT picture = child_rect(dialog, IDC_NOTICE_PICTURE), d = child_rect(dialog, IDC_NOTICE_DOWNLOAD),
             i = child_rect(dialog, IDC_NOTICE_IGNORE), c = child_rect(dialog, IDC_NOTICE_ICON);
        // The picture where the layout puts it; the icon, Ignore and DOWNLOAD side by side inside the window.
        EXPECT_EQ(10, picture.left) << width;
        EXPECT_EQ(10, picture.top) << width;
        EXPECT_EQ(width, picture.right - picture.left) << width;
        EXPECT_EQ(10, c.left) << width;
        EXPECT_GE(i.left, c.right) << width << ": Ignore over the icon";
        EXPECT_EQ(d.left - 10, i.right) << width;
        EXPECT_EQ(client.cx - 10, d.right) << width;
        EXPECT_EQ(60 + 10 + 10, d.top) << width;
        // The caption's text has room beside the close box, and the window is no wider than the picture
        // with its margins, the row, or the caption with room for an icon and a few pixels, ask for.
        HDC dc = GetDC(nullptr);
        HFONT font = CreateFontIndirectW(&metrics.lfCaptionFont);
        HGDIOBJ old = SelectObject(dc, font);
        RECT text = {0, 0, 0, 0};
        DrawTextW(dc, L"New Version Available | Kaldris Draw KDS", -1, &text, DT_CALCRECT | DT_SINGLELINE);
        SelectObject(dc, old);
        DeleteObject(font);
        ReleaseDC(nullptr, dc);
        const LONG row = c.right + (i.right - i.left) + (d.right - d.left) + 20;
        const LONG caption = text.right + GetSystemMetrics(SM_CXSIZE);
        EXPECT_GE(client.cx, caption) << width;
        EXPECT_GE(client.cx, width + 20) << width;
        EXPECT_LE(client.cx, std::max({(LONG)width + 20, row, caption + GetSystemMetrics(SM_CXSMICON) + 16})) << width;
        DestroyWindow(dialog);
    }
}

TEST(UpdNotice, WithoutAPictureTheTemplateLayoutStays)
{
    test_http_server server;
    ASSERT_TRUE(server.running());
    library_scope library;
    http_reply reply;
    reply.body = "GIF89a but not really a picture";
    server.serve("/info/bad.gif", reply);
    // As wide as the work area: with its margins and the window's frame the notice would not fit.
    RECT work = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    http_reply wide;
    wide.body = bmp_file(work.right - work.left, 40, 0x204080);
    server.serve("/info/wide.bmp", wide);

    HWND reference =
        CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_UPD_NOTICE), nullptr, template_only_proc, 0);
    ASSERT_NE(nullptr, reference);
    RECT template_picture = child_rect(reference, IDC_NOTICE_PICTURE);
    RECT template_download = child_rect(reference, IDC_NOTICE_DOWNLOAD);
    SIZE template_client = client_size(reference);
    DestroyWindow(reference);

    for (std::wstring info :
         {server.base() + L"/info/bad.gif", server.base() + L"/info/wide.bmp", server.base() + L"/info/page?x=1.bmp",
          server.base() + L"/info/missing.bmp", std::wstring(L"C:\\pictures\\news.bmp")}) {
        wcscpy(upd_script.info, info.c_str());
        HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_UPD_NOTICE), nullptr,
                                         upd_notice_dialog_proc, 0);
        ASSERT_NE(nullptr, dialog);
        EXPECT_EQ(0, SendDlgItemMessageW(dialog, IDC_NOTICE_PICTURE, STM_GETIMAGE, IMAGE_BITMAP, 0)) << narrow(info);
        RECT picture = child_rect(dialog, IDC_NOTICE_PICTURE), download = child_rect(dialog, IDC_NOTICE_DOWNLOAD);
        EXPECT_EQ(0, memcmp(&template_picture, &picture, sizeof picture)) << narrow(info);
        EXPECT_EQ(0, memcmp(&template_download, &download, sizeof download)) << narrow(info);
        SIZE client = client_size(dialog);
        EXPECT_EQ(template_client.cx, client.cx);
        EXPECT_EQ(template_client.cy, client.cy);
        DestroyWindow(dialog);
    }
    // The address with a query in its last part was never requested.
    for (const std::string &r : server.requests())
        EXPECT_EQ(std::string::npos, r.find('?')) << r;
}

TEST(UpdNotice, APictureIsShownOnlyWhenTheNoticeWithItsFrameFitsTheWorkArea)
{
    test_http_server server;
    ASSERT_TRUE(server.running());
    library_scope library;
    // The window's frame, measured on the notice's own template: what the window is wider than its client.
    HWND reference =
        CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_UPD_NOTICE), nullptr, template_only_proc, 0);
    ASSERT_NE(nullptr, reference);
    RECT outer;
    GetWindowRect(reference, &outer);
    const LONG frame_w = (outer.right - outer.left) - client_size(reference).cx;
    DestroyWindow(reference);
    ASSERT_GT(frame_w, 0);
    RECT work = {};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    // The widest picture that fits: with its 10-pixel margins and the frame exactly the work area's width.
    // One pixel wider still fits the work area without the frame, but not with it.
    const LONG widest = (work.right - work.left) - 20 - frame_w;
    struct {
        LONG width;
        bool shown;
    } cases[] = {{widest, true}, {widest + 1, false}};
    for (auto c : cases) {
        http_reply reply;
        reply.body = bmp_file(c.width, 40, 0x204080);
        std::string path = "/info/fit" + std::to_string(c.width) + ".bmp";
        server.serve(path, reply);
        wcscpy(upd_script.info, (server.base() + std::wstring(path.begin(), path.end())).c_str());
        HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_UPD_NOTICE), nullptr,
                                         upd_notice_dialog_proc, 0);
        ASSERT_NE(nullptr, dialog);
        const bool shown = SendDlgItemMessageW(dialog, IDC_NOTICE_PICTURE, STM_GETIMAGE, IMAGE_BITMAP, 0) != 0;
        EXPECT_EQ(c.shown, shown) << c.width << " of a work area " << work.right - work.left << " wide";
        if (shown) {
            GetWindowRect(dialog, &outer);
            EXPECT_LE(outer.right - outer.left, work.right - work.left) << c.width;
        }
        DestroyWindow(dialog);
    }
}

// Runs the notice modally while another thread does something to it; returns the dialog's result.
INT_PTR run_notice(void (*act)(HWND dialog), DLGPROC proc = upd_notice_dialog_proc)
{
    std::thread actor([act] {
        for (int i = 0; i < 200; ++i) {
            HWND dialog = FindWindowW(L"#32770", L"New Version Available | Kaldris Draw KDS");
            if (dialog && IsWindowVisible(dialog)) {
                act(dialog);
                return;
            }
            Sleep(25);
        }
    });
    test_modal_deadline deadline("the notice", 10);
    INT_PTR result = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_UPD_NOTICE), nullptr, proc, 0);
    actor.join();
    return result;
}

TEST(UpdNotice, EnterAndDownloadChooseTheDownloadEscapeCloseAndIgnoreDoNot)
{
    wcscpy(upd_script.info, L"not an address");
    struct choice_case {
        const char *name;
        void (*act)(HWND);
        INT_PTR result;
    } cases[] = {
        {"Enter", [](HWND d) { PostMessageW(d, WM_KEYDOWN, VK_RETURN, 0); }, 1},
        {"DOWNLOAD", [](HWND d) { PostMessageW(d, WM_COMMAND, IDC_NOTICE_DOWNLOAD, 0); }, 1},
        {"Escape", [](HWND d) { PostMessageW(d, WM_KEYDOWN, VK_ESCAPE, 0); }, 0},
        {"close box", [](HWND d) { PostMessageW(d, WM_SYSCOMMAND, SC_CLOSE, 0); }, 0},
        {"Ignore", [](HWND d) { PostMessageW(d, WM_COMMAND, IDC_NOTICE_IGNORE, 0); }, 0},
    };
    for (const choice_case &c : cases) {
        upd_script.download_chosen = 0;
        EXPECT_EQ(c.result, run_notice(c.act)) << c.name;
        EXPECT_EQ(c.result, (INT_PTR)upd_script.download_chosen) << c.name;
    }
}

// The notice, made to fault once it is up: it posts itself the probe's message, whose fault is raised in
// place of its handling. The progress window faults on the probe's message as well.
WPARAM g_probe_kind;
INT_PTR CALLBACK probed_notice_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == fault_probe_message) {
        fault_probe_raise(wparam);
        return TRUE;
    }
    INT_PTR r = upd_notice_dialog_proc(dialog, message, wparam, lparam);
    if (message == WM_INITDIALOG)
        PostMessageW(dialog, fault_probe_message, g_probe_kind, 0);
    return r;
}

INT_PTR CALLBACK probed_progress_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == fault_probe_message) {
        fault_probe_raise(wparam);
        return TRUE;
    }
    return upd_progress_dialog_proc(dialog, message, wparam, lparam);
}

struct upd_fault_scope {
    upd_fault_scope()
    {
        wnd_fault_handler = upd_dialog_fault;
        upd_dialog_faulted = 0;
    }
    ~upd_fault_scope() { wnd_fault_handler = nullptr; }
};

TEST(UpdDialogFault, AFaultEndsTheDialogFailsTheCheckAndTheNextDialogWorks)
{
    wcscpy(upd_script.info, L"not an address");
    upd_fault_scope scope;
    const WPARAM kinds[] = {1, 2, 3};
    for (WPARAM kind : kinds) {
        upd_dialog_faulted = 0;
        upd_script.download_chosen = 0;
        g_probe_kind = kind;
        {
            test_modal_deadline deadline("the notice after a fault of kind " + std::to_string(kind), 10);
            EXPECT_EQ(0, DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_UPD_NOTICE), nullptr,
                                         wnd_guarded_dialog<probed_notice_proc>, 0))
                << "kind " << kind;
        }
        EXPECT_EQ(1, upd_dialog_faulted) << "kind " << kind;
        EXPECT_EQ(0, upd_script.download_chosen) << "kind " << kind;
    }

    // The progress window is taken off the screen.
    upd_dialog_faulted = 0;
    HWND window = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_UPD_PROGRESS), nullptr,
                                     wnd_guarded_dialog<probed_progress_proc>, 0);
    ASSERT_NE(nullptr, window);
    ShowWindow(window, SW_SHOW);
    EXPECT_EQ(0, SendMessageW(window, fault_probe_message, 2, 0));
    EXPECT_EQ(1, upd_dialog_faulted);
    EXPECT_FALSE(IsWindowVisible(window));
    DestroyWindow(window);

    // The notice answers as before under the same guard.
    upd_dialog_faulted = 0;
    upd_script.download_chosen = 0;
    EXPECT_EQ(1, run_notice([](HWND d) { PostMessageW(d, WM_COMMAND, IDC_NOTICE_DOWNLOAD, 0); },
                            wnd_guarded_dialog<upd_notice_dialog_proc>));
    EXPECT_EQ(1, upd_script.download_chosen);
    EXPECT_EQ(0, upd_dialog_faulted);
}

} // namespace
