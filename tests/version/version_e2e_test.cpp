// Version end to end: the real program in a folder of its own, against the tests' server on 127.0.0.1,
// with the recorder registered as the browser; watched through its windows, settings.bin, the server's
// request log and the recorder's log.
#include <gtest/gtest.h>

#include <string>

#include "test_util.h"
#include "version_fixture.h"

namespace {

const DWORD exit_stopped = (DWORD)-99;
const std::string script_path = "/version/kaldris_draw_kds.txt";

// Everything one run needs: the server, the endpoints pointing at it, the browser, and settings.bin as
// left by a check on an earlier day.
struct version_e2e : ::testing::Test {
    test_http_server server;
    closed_port down;
    std::wstring down_base = L"http://127.0.0.1:" + std::to_wstring(down.port);
    browser_registration browser;
    uint32_t yesterday = test_today() - 1;

    void SetUp() override
    {
        ASSERT_TRUE(server.running());
        ASSERT_NE(0, down.port);
        write_version_settings(203210, yesterday);
    }
    void serve_script(const std::string &text, const std::string &path = script_path)
    {
        http_reply reply;
        reply.body = text;
        server.serve(path, reply);
    }
    std::string settings_bytes() { return test_read_file(version_settings_path()); }
};

// Waits for a message box of the run, checks its title and text, and presses OK.
void expect_box_and_press_ok(version_run &run, const wchar_t *title, const wchar_t *text)
{
    HWND box = run.wait_window(title, 20000);
    ASSERT_NE(nullptr, box) << "no box " << narrow(title);
    EXPECT_EQ(std::wstring(title), test_window_text(box));
    EXPECT_EQ(std::wstring(text), test_message_box_text(box));
    EXPECT_TRUE(press_and_wait_gone(box, IDOK, 10000));
}

// The recorder's log once it has written a line, or empty after timeout_ms.
std::string wait_browser_log(version_run &run, int timeout_ms)
{
    for (int waited = 0; waited <= timeout_ms; waited += 100) {
        std::string log = run.browser_log();
        if (log.find('\n') != std::string::npos)
            return log;
        Sleep(100);
    }
    return std::string();
}

TEST_F(version_e2e, LibraryIsTakenFromTheProgramFolderOnly)
{
    // Forced: the message; a kdsinet.dll in the working folder is not taken instead.
    {
        version_run run(false);
        ASSERT_TRUE(run.start(L"/force", test_bin_dir() + L"\\standins"));
        expect_box_and_press_ok(run, L"Auto-Update Error", L"Could not locate internet services DLL: kdsinet.dll");
        EXPECT_EQ(exit_stopped, run.wait_exit(20000));
    }
    // Not forced: silent.
    {
        version_run run(false);
        ASSERT_TRUE(run.start(L""));
        EXPECT_EQ(exit_stopped, run.wait_exit(20000));
    }
    EXPECT_EQ(0u, server.requests().size());
    EXPECT_EQ(le32(203210) + le32(yesterday), settings_bytes());
}

TEST_F(version_e2e, LibraryWithoutTheEntryPointsIsReported)
{
    // A module that loads but exports none of the calls: the recorder program under the library's name.
    version_run run(false);
    ASSERT_TRUE(
        CopyFileW((test_bin_dir() + L"\\standins\\browser.exe").c_str(), (run.dir + L"\\kdsinet.dll").c_str(), FALSE));
    ASSERT_TRUE(run.start(L"/force"));
    expect_box_and_press_ok(run, L"Auto-Update Error", L"Error in internet services DLL: kdsinet.dll");
    EXPECT_EQ(exit_stopped, run.wait_exit(20000));
    EXPECT_EQ("", run.browser_log()) << "the module's code ran";
}

TEST_F(version_e2e, FallbackAnswersWhenThePrimaryIsDownOrRefuses)
{
    serve_script(script_text("3.6602", "http://x/setup.exe", "http://x/i.bmp"), "/b" + script_path);
    http_reply refusing;
    refusing.status = 503;
    refusing.body = script_text("9.0", "http://x/setup.exe", "http://x/i.bmp");
    server.serve("/a" + script_path, refusing);
    for (const std::wstring &primary : {down_base, server.base() + L"/a"}) {
        write_version_settings(203210, yesterday);
        endpoint_settings endpoints(primary, server.base() + L"/b");
        version_run run;
        ASSERT_TRUE(run.start(L"/force"));
        // Equal to the own version: up to date.
        expect_box_and_press_ok(run, L"Auto-Update Results",
                                L"You already have the latest version of Kaldris Draw KDS");
        EXPECT_EQ(0u, run.wait_exit(20000)) << narrow(primary);
        EXPECT_EQ(le32(203210) + le32(test_today()), settings_bytes()) << narrow(primary);
    }
    EXPECT_EQ(1, server.request_count("/a" + script_path));
    EXPECT_EQ(2, server.request_count("/b" + script_path));
}

TEST_F(version_e2e, NoServerReportsOnlyWhenForcedAndStoresNoDay)
{
    endpoint_settings endpoints(down_base, server.base() + L"/missing");
    {
        version_run run;
        ASSERT_TRUE(run.start(L"/force"));
        expect_box_and_press_ok(run, L"Auto-Update Error", L"Error finding update server");
        EXPECT_EQ(exit_stopped, run.wait_exit(20000));
    }
    {
        version_run run;
        ASSERT_TRUE(run.start(L""));
        EXPECT_EQ(exit_stopped, run.wait_exit(20000));
    }
    EXPECT_EQ(le32(203210) + le32(yesterday), settings_bytes());
}

TEST_F(version_e2e, PlainHttpEndpointsNeedTheSetting)
{
    serve_script(script_text("3.6602", "http://x/setup.exe", "http://x/i.bmp"));
    endpoint_settings endpoints(server.base(), server.base(), false);
    version_run run;
    ASSERT_TRUE(run.start(L"/force"));
    expect_box_and_press_ok(run, L"Auto-Update Error", L"Error finding update server");
    EXPECT_EQ(exit_stopped, run.wait_exit(20000));
    EXPECT_EQ(0u, server.requests().size());
}

TEST_F(version_e2e, CheckedTodayMakesNoRequestUnlessForced)
{
    serve_script(script_text("3.6602", "http://x/setup.exe", "http://x/i.bmp"));
    endpoint_settings endpoints(server.base(), down_base);
    write_version_settings(203210, test_today());
    {
        version_run run;
        ASSERT_TRUE(run.start(L""));
        EXPECT_EQ(exit_stopped, run.wait_exit(20000));
    }
    EXPECT_EQ(0u, server.requests().size());
    // "/force" inside a longer word still forces.
    {
        version_run run;
        ASSERT_TRUE(run.start(L"x/forceful"));
        expect_box_and_press_ok(run, L"Auto-Update Results",
                                L"You already have the latest version of Kaldris Draw KDS");
        EXPECT_EQ(0u, run.wait_exit(20000));
    }
    EXPECT_EQ(1, server.request_count(script_path));
}

TEST_F(version_e2e, UnreadableOrIncompleteScriptsAreReportedWhenForced)
{
    endpoint_settings endpoints(server.base(), down_base);
    struct script_case {
        std::string body;
        const wchar_t *text;
    } cases[] = {
        {"", L"Could not read update definition script: the server sent nothing"},
        {"this=3.7\r\nlast=3.6\r\nbeta=0\r\nfile=http://x/s.exe\r\n", L"Error parsing update definition script"},
        {"This=3.7\r\nlast=3.6\r\nbeta=0\r\nfile=http://x/s.exe\r\ninfo=http://x/i.bmp\r\n",
         L"Error parsing update definition script"},
        // A huge reply: only what the one read delivers is parsed, and the keys lie beyond it.
        {std::string(70000, '#') + script_text("3.7", "http://x/s.exe", "http://x/i.bmp"),
         L"Error parsing update definition script"},
    };
    for (const script_case &c : cases) {
        serve_script(c.body);
        version_run run;
        ASSERT_TRUE(run.start(L"/force"));
        expect_box_and_press_ok(run, L"Auto-Update Error", c.text);
        EXPECT_EQ(exit_stopped, run.wait_exit(20000));
    }
    EXPECT_EQ(le32(203210) + le32(yesterday), settings_bytes());
}

TEST_F(version_e2e, ScriptIsReadUpToItsSizeLimitAndNoFurther)
{
    // `this` is the last line, without a line break, its last digit on the script's last byte: 65,536 bytes
    // read it as 3.6603 (newer); one byte more in front leaves 3.660 within the limit (not newer).
    endpoint_settings endpoints(server.base(), down_base);
    const std::string keys = "last=3.66\r\nbeta=0\r\nfile=http://x/s.exe\r\ninfo=http://x/\r\n";
    const std::string last_line = "this=3.6603";
    for (size_t size : {(size_t)65536, (size_t)65537}) {
        std::string body = keys + std::string(size - keys.size() - last_line.size(), '#') + last_line;
        ASSERT_EQ(size, body.size());
        serve_script(body);
        version_run run;
        ASSERT_TRUE(run.start(L"/force"));
        if (size == 65536) {
            HWND notice = run.wait_window(L"New Version Available | Kaldris Draw KDS", 20000);
            ASSERT_NE(nullptr, notice) << "the last byte was not read";
            PostMessageW(notice, WM_COMMAND, 1003, 0);
        } else {
            expect_box_and_press_ok(run, L"Auto-Update Results",
                                    L"You already have the latest version of Kaldris Draw KDS");
        }
        EXPECT_EQ(0u, run.wait_exit(20000)) << size;
    }
}

TEST_F(version_e2e, HugeAndSlowRepliesAreBounded)
{
    // The primary takes longer than the library's time-out; the fallback sends the keys first and then
    // megabytes more, of which only the first read is taken.
    http_reply slow;
    slow.body = script_text("9.0", "http://x/s.exe", "http://x/i.bmp");
    slow.delay_headers_ms = 8000;
    server.serve("/slow" + script_path, slow);
    http_reply huge;
    huge.body = script_text("3.6602", "http://x/s.exe", "http://x/i.bmp");
    huge.filler_bytes = 32 * 1024 * 1024;
    server.serve("/huge" + script_path, huge);
    endpoint_settings endpoints(server.base() + L"/slow", server.base() + L"/huge");

    version_run run;
    ULONGLONG started = GetTickCount64();
    ASSERT_TRUE(run.start(L"/force"));
    expect_box_and_press_ok(run, L"Auto-Update Results", L"You already have the latest version of Kaldris Draw KDS");
    EXPECT_EQ(0u, run.wait_exit(20000));
    EXPECT_LT(GetTickCount64() - started, 7000u) << "the slow primary was waited for";
    EXPECT_EQ(1, server.request_count("/slow" + script_path));
    EXPECT_EQ(1, server.request_count("/huge" + script_path));
}

TEST_F(version_e2e, NewerVersionShowsTheNoticeAndHandsTheDownloadToTheBrowser)
{
    const std::string download = server.base_narrow() + "/dl/kds_setup_3.67.exe?lang=en&x=1";
    serve_script(script_text("3.67", download, server.base_narrow() + "/info/news.bmp"));
    http_reply picture;
    picture.body = bmp_file(300, 200, 0x2050A0);
    server.serve("/info/news.bmp", picture);
    endpoint_settings endpoints(server.base(), down_base);

    version_run run;
    ASSERT_TRUE(run.start(L""));
    HWND notice = run.wait_window(L"New Version Available | Kaldris Draw KDS", 20000);
    ASSERT_NE(nullptr, notice);
    EXPECT_NE(0, SendMessageW(GetDlgItem(notice, 1001), STM_GETIMAGE, IMAGE_BITMAP, 0)) << "no picture";
    RECT client, button;
    GetClientRect(notice, &client);
    GetClientRect(GetDlgItem(notice, 1002), &button);
    EXPECT_EQ(320, client.right);
    EXPECT_EQ(230 + button.bottom, client.bottom);
    EXPECT_EQ(1, server.request_count("/info/news.bmp"));
    // The day counts once the script was parsed.
    EXPECT_EQ(le32(203210) + le32(test_today()), settings_bytes());

    PostMessageW(notice, WM_COMMAND, 1002, 0);
    HWND box = run.wait_window(L"Default Browser", 20000);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(L"Your default browser will now be launched and requested to download the file.",
              test_message_box_text(box));
    HWND owner = GetWindow(box, GW_OWNER);
    EXPECT_EQ(L"Downloading ...", test_window_text(owner));
    EXPECT_TRUE(press_and_wait_gone(box, IDOK, 10000));
    EXPECT_EQ(0u, run.wait_exit(20000));

    std::string log = wait_browser_log(run, 15000);
    EXPECT_NE(std::string::npos, log.find("browser.exe")) << log;
    EXPECT_NE(std::string::npos, log.find(download)) << log;
    EXPECT_EQ(0, server.request_count("/dl/kds_setup_3.67.exe?lang=en&x=1")) << "Version fetched it itself";
}

TEST_F(version_e2e, IgnoreOpensNothing)
{
    serve_script(script_text("3.66021", server.base_narrow() + "/dl/setup.exe", "http://x/"));
    endpoint_settings endpoints(server.base(), down_base);
    version_run run;
    ASSERT_TRUE(run.start(L""));
    HWND notice = run.wait_window(L"New Version Available | Kaldris Draw KDS", 20000);
    ASSERT_NE(nullptr, notice);
    PostMessageW(notice, WM_COMMAND, 1003, 0);
    EXPECT_EQ(0u, run.wait_exit(20000));
    // Whatever Version started has run to its end: a browser would have written its line by then.
    EXPECT_TRUE(test_wait_started_processes(run.proc.pi.dwProcessId, 20000));
    EXPECT_EQ("", run.browser_log());
}

TEST_F(version_e2e, HostileAddressesAreNeitherFetchedNorOpened)
{
    endpoint_settings endpoints(server.base(), down_base);
    const std::string base = server.base_narrow();
    struct hostile_case {
        std::string file, info;
    } cases[] = {
        {"C:\\Windows\\System32\\calc.exe", base + "/info/page?name=news.bmp"},
        {base + "/dl/setup.exe\" --new-window \"file:///C:/", base + "/info/..%5C..%5Cnews.bmp"},
        {base + "/dl/set up.exe", "\\\\server\\share\\news.bmp"},
        {"file:///C:/Windows/System32/calc.exe", base + "/info/news.bmp\"x"},
    };
    http_reply picture;
    picture.body = bmp_file(8, 8);
    server.serve("/info/news.bmp", picture);
    for (const hostile_case &c : cases) {
        serve_script(script_text("3.7", c.file, c.info));
        version_run run;
        ASSERT_TRUE(run.start(L"/force"));
        HWND notice = run.wait_window(L"New Version Available | Kaldris Draw KDS", 20000);
        ASSERT_NE(nullptr, notice) << c.file;
        EXPECT_EQ(0, SendMessageW(GetDlgItem(notice, 1001), STM_GETIMAGE, IMAGE_BITMAP, 0)) << c.info;
        PostMessageW(notice, WM_COMMAND, 1002, 0);
        // The browser's box and the progress window come as usual; nothing is opened.
        expect_box_and_press_ok(run, L"Default Browser",
                                L"Your default browser will now be launched and requested to download the file.");
        EXPECT_EQ(0u, run.wait_exit(20000)) << c.file;
        EXPECT_TRUE(test_wait_started_processes(run.proc.pi.dwProcessId, 20000)) << c.file;
        EXPECT_EQ("", run.browser_log()) << c.file;
    }
    for (const std::string &r : server.requests())
        EXPECT_EQ(script_path, r);
}

TEST_F(version_e2e, SecondVersionEndsAtOnce)
{
    serve_script(script_text("3.6602", "http://x/s.exe", "http://x/i.bmp"));
    endpoint_settings endpoints(server.base(), down_base);
    HANDLE held = CreateMutexW(nullptr, TRUE, L"kds_mutex_version.exe");
    ASSERT_NE(nullptr, held);
    ASSERT_NE((DWORD)ERROR_ALREADY_EXISTS, GetLastError()) << "a Version is running";
    {
        version_run run;
        ASSERT_TRUE(run.start(L"/force"));
        EXPECT_EQ(0u, run.wait_exit(20000));
    }
    ReleaseMutex(held);
    CloseHandle(held);
    EXPECT_EQ(0u, server.requests().size());
    EXPECT_EQ(le32(203210) + le32(yesterday), settings_bytes());
}

} // namespace
