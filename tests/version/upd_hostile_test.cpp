// A hostile or broken update server: the whole check run in-process through the stand-in library against
// the tests' server, with a short fetch deadline, its boxes answered through the message-box seam.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "fault_probe.h"
#include "modal_answers.h"
#include "seam_scope.h"
#include "test_util.h"
#include "upd_check.h"
#include "upd_dialogs.h"
#include "upd_net.h"
#include "version_fixture.h"
#include "wnd_guard.h"

namespace {

const int deadline_ms = 3000;

// kdsinet.dll from the stand-ins' folder with its own time-outs far beyond the deadline, so that only
// Version's deadline can end a dripping reply; the browser's log in a folder of the test's own.
struct check_scope {
    std::wstring dir = test_make_temp_dir(L"hostile");
    std::wstring log = dir + L"\\browser.log";
    seam_scope<upd_deadline_calls> deadline{upd_deadline};
    check_scope()
    {
        wcscpy(upd_program_folder, (test_bin_dir() + L"\\standins").c_str());
        upd_deadline.fetch_ms = [] { return deadline_ms; };
        SetEnvironmentVariableW(L"KDS_INET_TIMEOUT_MS", L"60000");
        SetEnvironmentVariableW(L"KDS_RECORDER_LOG", log.c_str());
    }
    ~check_scope()
    {
        upd_program_folder[0] = 0;
        SetEnvironmentVariableW(L"KDS_INET_TIMEOUT_MS", nullptr);
        SetEnvironmentVariableW(L"KDS_RECORDER_LOG", nullptr);
        test_remove_tree(dir);
    }
    // The browser's log once it has a line, or empty after timeout_ms.
    std::string browser_log(int timeout_ms)
    {
        for (int waited = 0; waited <= timeout_ms; waited += 100) {
            std::string text = test_read_file(log);
            if (text.find('\n') != std::string::npos)
                return text;
            Sleep(100);
        }
        return std::string();
    }
};

// What one run showed: the notice (and whether it had a picture), the boxes, the time it took.
struct check_seen {
    bool notice = false, picture = false;
    int result = 0;
    ULONGLONG ms = 0;
};

// Runs the forced check; a helper thread chooses DOWNLOAD in the notice once it is shown.
check_seen run_check()
{
    check_seen seen;
    std::atomic<bool> ended{false};
    std::thread actor([&] {
        while (!ended) {
            HWND notice = FindWindowW(L"#32770", L"New Version Available | Kaldris Draw KDS");
            if (notice && IsWindowVisible(notice)) {
                seen.notice = true;
                seen.picture = SendDlgItemMessageW(notice, 1001, STM_GETIMAGE, IMAGE_BITMAP, 0) != 0;
                PostMessageW(notice, WM_COMMAND, 1002, 0);
                return;
            }
            Sleep(20);
        }
    });
    ULONGLONG started = GetTickCount64();
    seen.result = upd_run(GetModuleHandleW(nullptr), L"/force");
    seen.ms = GetTickCount64() - started;
    ended = true;
    actor.join();
    return seen;
}

// A tiny file whose header claims a size far beyond what it holds.
std::string claimed_bmp(int w, int h)
{
    std::string bmp = bmp_file(4, 4);
    return bmp.replace(18, 8, le32((uint32_t)w) + le32((uint32_t)h)).replace(30, 4, le32(1)); // RLE8
}

std::string claimed_jpeg(int w, int h)
{
    std::string frame("\xFF\xC0\x00\x0B\x08", 5);
    frame += std::string{(char)(h >> 8), (char)h, (char)(w >> 8), (char)w} + std::string("\x01\x01\x11\x00", 4);
    return std::string("\xFF\xD8", 2) + frame + std::string("\xFF\xDA\x00\x03x\xFF\xD9", 7);
}

TEST(UpdHostile, RepliesAndAddressesFromAHostileServer)
{
    test_http_server server;
    ASSERT_TRUE(server.running());
    closed_port down;
    endpoint_settings endpoints(server.base(), L"http://127.0.0.1:" + std::to_wstring(down.port));
    browser_registration browser;
    const std::string base = server.base_narrow();
    const std::string script_path = "/version/kaldris_draw_kds.txt";
    const int drip_ms = 50; // 1,200 bytes take a minute

    struct hostile_case {
        const char *name;
        std::string file, info; // the script's addresses; the picture's ends in the case's number
        std::string picture;    // served at /info/p<number>
        int drip_script_ms, drip_picture_ms;
        const wchar_t *box; // the error box, or null: the notice comes
        bool picture_shown, opened;
    } cases[] = {
        {"a plain picture", base + "/dl/setup.exe", base + "/info/", bmp_file(40, 30), 0, 0, nullptr, true, true},
        {"a bmp of 1 KB claiming 20,000 x 20,000", base + "/dl/setup.exe", base + "/info/",
         claimed_bmp(20000, 20000) + std::string(1000, '\0'), 0, 0, nullptr, false, true},
        {"a jpeg relabelled 65,500 x 65,500", base + "/dl/setup.exe", base + "/info/", claimed_jpeg(65500, 65500), 0, 0,
         nullptr, false, true},
        {"a jpeg of 8,000 x 8,000", base + "/dl/setup.exe", base + "/info/", claimed_jpeg(8000, 8000), 0, 0, nullptr,
         false, true},
        {"a picture dripped a byte at a time", base + "/dl/setup.exe", base + "/info/", bmp_file(20, 20), 0, drip_ms,
         nullptr, false, true},
        {"a script dripped a byte at a time", base + "/dl/setup.exe", base + "/info/", bmp_file(4, 4), drip_ms, 0,
         L"Error finding update server", false, false},
        {"a download address with %NAME%", "http://dl.test/u?n=%USERNAME%&c=%COMPUTERNAME%", base + "/info/",
         bmp_file(4, 4), 0, 0, nullptr, true, false},
        {"a download address with a lone %", base + "/dl/100%.exe", base + "/info/", bmp_file(4, 4), 0, 0, nullptr,
         true, false},
        {"a download address with %4", base + "/dl/a%4", base + "/info/", bmp_file(4, 4), 0, 0, nullptr, true, false},
        {"escaped bytes in the download address", base + "/dl/kds%20setup%2Eexe", base + "/info/", bmp_file(4, 4), 0, 0,
         nullptr, true, true},
        {"a picture address with %TEMP%", base + "/dl/setup.exe", base + "/info%TEMP%/", bmp_file(4, 4), 0, 0, nullptr,
         false, true},
    };
    // Each case's picture has a name of its own: a fetch given up on keeps writing its file until the
    // server ends the reply.
    int number = 0;
    for (const hostile_case &c : cases) {
        const std::string name = "p" + std::to_string(++number);
        http_reply script;
        script.body = script_text("3.67", c.file, c.info + name) + std::string(1200, '#');
        script.drip_ms = c.drip_script_ms;
        server.serve(script_path, script);
        http_reply picture;
        picture.body = c.picture + (c.drip_picture_ms ? std::string(1200, '\0') : "");
        picture.drip_ms = c.drip_picture_ms;
        server.serve("/info/" + name, picture);

        check_scope scope;
        modal_answers answers;
        check_seen seen = run_check();
        EXPECT_EQ(c.box ? -99 : 0, seen.result) << c.name;
        EXPECT_EQ(c.box == nullptr, seen.notice) << c.name;
        EXPECT_EQ(c.picture_shown, seen.picture) << c.name;
        if (c.box) {
            ASSERT_EQ(1u, answers.boxes.size()) << c.name;
            EXPECT_EQ(std::wstring(c.box), answers.boxes[0].text) << c.name;
        }
        // Nothing waits for the server beyond the deadline (a dripped reply would take a minute).
        EXPECT_LT(seen.ms, (ULONGLONG)deadline_ms + 6000) << c.name;
        // An address that is refused starts no browser at all (an expanded one would not show as given).
        std::string log = scope.browser_log(c.opened ? 10000 : 500);
        if (c.opened)
            EXPECT_NE(std::string::npos, log.find(c.file)) << c.name << ": " << log;
        else
            EXPECT_EQ("", log) << c.name;
    }
    for (const std::string &r : server.requests())
        EXPECT_EQ(std::string::npos, r.find("%TEMP%")) << r;
}

// The notice's procedure with the probe's fault raised in place of the probe's message.
INT_PTR CALLBACK faulting_notice_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == fault_probe_message) {
        fault_probe_raise(wparam);
        return TRUE;
    }
    return upd_notice_dialog_proc(dialog, message, wparam, lparam);
}

TEST(UpdHostile, AFaultInTheNoticeEndsTheCheckBeforeTheBrowser)
{
    test_http_server server;
    ASSERT_TRUE(server.running());
    closed_port down;
    endpoint_settings endpoints(server.base(), L"http://127.0.0.1:" + std::to_wstring(down.port));
    browser_registration browser;
    http_reply script;
    script.body = script_text("3.67", server.base_narrow() + "/dl/setup.exe", server.base_narrow() + "/info/p1");
    server.serve("/version/kaldris_draw_kds.txt", script);

    check_scope scope;
    modal_answers answers;
    wnd_fault_handler = upd_dialog_fault;
    std::atomic<bool> ended{false};
    bool probed = false;
    LONG_PTR shown_proc = 0;
    std::thread actor([&] {
        while (!ended) {
            HWND notice = FindWindowW(L"#32770", L"New Version Available | Kaldris Draw KDS");
            if (notice && IsWindowVisible(notice)) {
                shown_proc = GetWindowLongPtrW(notice, DWLP_DLGPROC);
                // The notice faults while it waits for a choice.
                SetWindowLongPtrW(notice, DWLP_DLGPROC,
                                  reinterpret_cast<LONG_PTR>(wnd_guarded_dialog<faulting_notice_proc>));
                probed = PostMessageW(notice, fault_probe_message, 1, 0) != 0;
                return;
            }
            Sleep(20);
        }
    });
    int result = upd_run(GetModuleHandleW(nullptr), L"/force");
    ended = true;
    actor.join();
    wnd_fault_handler = nullptr;
    ASSERT_TRUE(probed);
    // The run handed the notice to the system through the dialogs' guard.
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(wnd_guarded_dialog<upd_notice_dialog_proc>), shown_proc);
    EXPECT_EQ(-99, result);
    EXPECT_EQ(1, upd_dialog_faulted);
    // The hand-off to the browser begins with its box: none was shown.
    EXPECT_TRUE(answers.boxes.empty());
}

} // namespace
