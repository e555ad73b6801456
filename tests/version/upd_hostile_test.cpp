// A hostile or broken update server: the whole check run in-process through the stand-in library against
// the tests' server, with a short fetch deadline, its boxes answered through the message-box seam.
#include <gtest/gtest.h>

#include <string.h>

#include <atomic>
#include <string>
#include <thread>

#include "test_deadline.h"
#include "fault_probe.h"
#include "modal_answers.h"
#include "seam_scope.h"
#include "test_util.h"
#include "tls_server.h"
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

// The tests' server as the primary endpoint, a refusing port as the fallback, and the recorder as the
// browser.
struct hostile_server {
    test_http_server server;
    closed_port down;
    endpoint_settings endpoints{server.base(), L"http://127.0.0.1:" + std::to_wstring(down.port)};
    browser_registration browser;
    const std::string base = server.base_narrow();
};

// What one run showed: the notice (and whether it had a picture), the boxes and the time it took.
struct check_seen {
    bool notice = false, picture = false;
    int result = 0;
    ULONGLONG ms = 0;
};

// Longest a whole check may keep a dialog open in these tests: its fetches and decoding each end at
// deadline_ms, and the notice is answered as soon as it shows.
const unsigned run_deadline_s = 30;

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
    {
        test_modal_deadline deadline("a dialog of the forced check", run_deadline_s);
        seen.result = upd_run(GetModuleHandleW(nullptr), L"/force");
    }
    seen.ms = GetTickCount64() - started;
    ended = true;
    actor.join();
    return seen;
}

// What every run must show: it ended by itself, with the error box (box; or a box whose text begins with
// box and goes on to say what failed, when box_starts_only) or else the notice, with or without its
// picture. A reset may also land before the reply's headers were read (the client's system drops what it
// had not read yet), where the check finds no server: or_box, when given, is then the box's whole text.
void expect_outcome(const check_seen &seen, const modal_answers &answers, const wchar_t *box, bool picture,
                    const char *name, bool box_starts_only = false, const wchar_t *or_box = nullptr)
{
    EXPECT_EQ(box ? -99 : 0, seen.result) << name;
    EXPECT_EQ(box == nullptr, seen.notice) << name;
    EXPECT_EQ(picture, seen.picture) << name;
    if (box) {
        ASSERT_EQ(1u, answers.boxes.size()) << name;
        const std::wstring text = answers.boxes[0].text;
        if (or_box && text == or_box)
            return;
        if (box_starts_only)
            EXPECT_TRUE(text.rfind(std::wstring(box) + L": ", 0) == 0 && text.size() > wcslen(box) + 2)
                << name << ": " << narrow(text);
        else
            EXPECT_EQ(std::wstring(box), text) << name;
    }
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
    hostile_server hostile;
    test_http_server &server = hostile.server;
    ASSERT_TRUE(server.running());
    const std::string base = hostile.base;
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
         L"Could not read update definition script: the reply did not arrive in time", false, false},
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
        expect_outcome(seen, answers, c.box, c.picture_shown, c.name);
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

// Runs the forced check and expects its outcome (see expect_outcome): only a whole script hands its
// address to the browser, and only the whole address.
void check_and_expect_address(const char *name, const wchar_t *box, bool box_starts_only, bool picture,
                              const std::string &whole_file, const wchar_t *or_box = nullptr)
{
    check_scope scope;
    modal_answers answers;
    check_seen seen = run_check();
    expect_outcome(seen, answers, box, picture, name, box_starts_only, or_box);
    std::string log = scope.browser_log(box ? 500 : 10000);
    if (box)
        EXPECT_EQ("", log) << name;
    else
        EXPECT_NE(std::string::npos, log.find(whole_file)) << name << ": " << log;
}

// How a reply is framed and where it ends.
struct reply_form {
    http_framing framing;
    size_t missing_bytes; // announced (by the length or the last data chunk) beyond what is sent
    bool last_chunk;
    bool reset;
};
const reply_form whole_reply{http_framing::length, 0, true, false};

void apply_form(http_reply &reply, const reply_form &form)
{
    reply.framing = form.framing;
    reply.missing_bytes = form.missing_bytes;
    reply.last_chunk = form.last_chunk;
    reply.reset = form.reset;
}

TEST(UpdHostile, RepliesWhoseEndIsNotConfirmedAreNoScriptAndNoPicture)
{
    hostile_server hostile;
    test_http_server &server = hostile.server;
    ASSERT_TRUE(server.running());
    const std::string base = hostile.base;
    const std::string whole_file = base + "/dl/setup.exe.sig-checked-by-server";

    // Only a stated length received whole confirms where a body ends: WinHTTP ends a chunked body cut
    // without its last chunk, inside a chunk or by a reset as it ends a whole one, and a body read to
    // the close cannot be told from one cut short.
    const reply_form length_closed{http_framing::length, 9, true, false},
        length_reset{http_framing::length, 9, true, true}, chunked_whole{http_framing::chunked, 0, true, false},
        chunked_no_last{http_framing::chunked, 0, false, false}, chunked_inside{http_framing::chunked, 9, true, false},
        chunked_reset{http_framing::chunked, 0, false, true}, close_delimited{http_framing::close, 0, true, false};
    const wchar_t *const unread = L"Could not read update definition script";
    const wchar_t *const unsized =
        L"Could not read update definition script: the reply stated no length, or lengths that disagree, so "
        L"its end could not be confirmed";
    const wchar_t *const short_reply =
        L"Could not read update definition script: the reply did not hold the length it stated";
    struct cut_case {
        const char *name;
        reply_form script, picture; // a script not whole loses its last 9 bytes
        const wchar_t *box;         // the error box, or null: the notice comes
        bool box_starts_only;       // the box names a failure that Wine's reading of the cut decides
        bool picture_shown;
    } cases[] = {
        {"whole replies", whole_reply, whole_reply, nullptr, false, true},
        {"the script closed inside its download address", length_closed, whole_reply, short_reply, false, false},
        {"the script reset inside its download address", length_reset, whole_reply, unread, true, false},
        {"the script chunked and whole", chunked_whole, whole_reply, unsized, false, false},
        {"the script chunked without its last chunk", chunked_no_last, whole_reply, unsized, false, false},
        {"the script chunked, cut inside a chunk", chunked_inside, whole_reply, unread, true, false},
        {"the script chunked, reset", chunked_reset, whole_reply, unread, true, false},
        {"the script read to the close", close_delimited, whole_reply, unsized, false, false},
        {"the picture closed after a whole picture file", whole_reply, length_closed, nullptr, false, false},
        {"the picture reset after a whole picture file", whole_reply, length_reset, nullptr, false, false},
        {"the picture chunked without its last chunk", whole_reply, chunked_no_last, nullptr, false, false},
        {"the picture chunked, cut inside a chunk", whole_reply, chunked_inside, nullptr, false, false},
        {"the picture chunked, reset", whole_reply, chunked_reset, nullptr, false, false},
        {"the picture read to the close", whole_reply, close_delimited, nullptr, false, false},
    };
    int number = 0;
    for (const cut_case &c : cases) {
        const std::string name = "c" + std::to_string(++number);
        // The download address comes last, so that a cut inside it leaves every key in place.
        const std::string script_body =
            "this=3.67\r\nlast=3.66\r\nbeta=0\r\ninfo=" + base + "/info/" + name + "\r\nfile=" + whole_file + "\r\n";
        const bool script_cut = c.script.framing != http_framing::length || c.script.missing_bytes;
        http_reply script;
        script.body = script_cut ? script_body.substr(0, script_body.size() - 9) : script_body; // "...-by-se"
        apply_form(script, c.script);
        server.serve("/version/kaldris_draw_kds.txt", script);
        http_reply picture;
        picture.body = bmp_file(8, 6);
        apply_form(picture, c.picture);
        if (c.picture.framing == http_framing::length && c.picture.missing_bytes)
            picture.missing_bytes = 4096; // a whole picture file, and a reply that announced more
        server.serve("/info/" + name, picture);

        check_and_expect_address(c.name, c.box, c.box_starts_only, c.picture_shown, whole_file,
                                 c.box && strstr(c.name, "reset") ? L"Error finding update server" : nullptr);
    }
}

TEST(UpdHostile, HttpsRepliesWhoseEndIsNotConfirmedAreNoScriptAndNoPicture)
{
    // The same over TLS, where a stream may also stop without TLS's own close. The picture has bytes to
    // spare after its pixels, so that it stays whole where the server drops the last 9.
    test_tls_server tls(bmp_file(8, 6) + std::string(16, '\0'));
    if (!tls.failure.empty())
        GTEST_SKIP() << "no https server on the loopback: " << tls.failure;
    const std::string whole_file = "https://dl.test/setup.exe.sig-checked-by-server";
    const wchar_t *const unread = L"Could not read update definition script";
    const wchar_t *const unsized =
        L"Could not read update definition script: the reply stated no length, or lengths that disagree, so "
        L"its end could not be confirmed";
    struct tls_case {
        const char *name;
        const char *script_form, *picture_form; // see test_tls_server
        const wchar_t *box;                     // the error box, or null: the notice comes
        bool box_starts_only;                   // the box names a failure that Wine's reading of the cut decides
        bool picture_shown;
    } cases[] = {
        {"whole replies", "length", "length", nullptr, false, true},
        {"the script closed short of its length without TLS's close", "length-short", "length", unread, true, false},
        {"the script chunked and whole", "chunked", "length", unsized, false, false},
        {"the script chunked without its last chunk", "chunked-no-last", "length", unread, true, false},
        {"the script chunked, cut inside a chunk", "chunked-inside", "length", unread, true, false},
        {"the script chunked, reset", "chunked-reset", "length", unread, true, false},
        {"the script without a length, ended without TLS's close", "close", "length", unread, true, false},
        {"the script without a length, ended with TLS's close", "close-notify", "length", unsized, false, false},
        {"the picture chunked without its last chunk", "length", "chunked-no-last", nullptr, false, false},
        {"the picture without a length, ended without TLS's close", "length", "close", nullptr, false, false},
        // WinHTTP reads the body by the first of two lengths: 9 bytes short here.
        {"the script with two lengths that disagree", "length-twice", "length", unsized, false, false},
        {"the script with its length stated twice", "length-same", "length", nullptr, false, true},
    };
    browser_registration browser;
    closed_port down;
    int number = 0;
    for (const tls_case &c : cases) {
        // The download address comes last, so that a cut inside it leaves every key in place.
        ASSERT_TRUE(tls.serve_script("this=3.67\r\nlast=3.66\r\nbeta=0\r\ninfo=" + tls.base() + "/" + c.picture_form +
                                     "/t" + std::to_string(++number) + ".bmp\r\nfile=" + whole_file + "\r\n"));
        const std::string endpoint = tls.base() + "/" + c.script_form;
        endpoint_settings endpoints(std::wstring(endpoint.begin(), endpoint.end()),
                                    L"http://127.0.0.1:" + std::to_wstring(down.port));
        check_and_expect_address(c.name, c.box, c.box_starts_only, c.picture_shown, whole_file,
                                 c.box && strstr(c.name, "reset") ? L"Error finding update server" : nullptr);
    }
}

// A reply with two stated lengths that disagree has no frame that HTTP accepts: it is no script (the body
// was read by the first length, and a cut download address was handed on). The same length stated twice
// frames the body as once. The same over https: HttpsRepliesWhoseEndIsNotConfirmedAreNoScriptAndNoPicture.
TEST(UpdHostile, TwoStatedLengthsThatDisagreeAreNoScript)
{
    hostile_server hostile;
    test_http_server &server = hostile.server;
    ASSERT_TRUE(server.running());
    const std::string whole_file = hostile.base + "/dl/setup.exe.sig-checked-by-server";
    // The download address comes last, so that a body cut by the shorter length keeps every key.
    const std::string body =
        "this=3.67\r\nlast=3.66\r\nbeta=0\r\ninfo=" + hostile.base + "/info/d\r\nfile=" + whole_file + "\r\n";
    const std::string whole = std::to_string(body.size()), cut = std::to_string(body.size() - 9);
    const wchar_t *const unsized =
        L"Could not read update definition script: the reply stated no length, or lengths that disagree, so "
        L"its end could not be confirmed";
    struct length_case {
        const char *name;
        std::string headers;
        const wchar_t *box; // the error box, or null: the notice comes
    } cases[] = {
        {"the first length short", "Content-Length: " + cut + "\r\nContent-Length: " + whole + "\r\n", unsized},
        {"the second length short", "Content-Length: " + whole + "\r\nContent-Length: " + cut + "\r\n", unsized},
        {"one header listing two lengths", "Content-Length: " + cut + ", " + whole + "\r\n", unsized},
        {"the same length twice", "Content-Length: " + whole + "\r\nContent-Length: " + whole + "\r\n", nullptr},
    };
    http_reply picture;
    picture.body = bmp_file(8, 6);
    server.serve("/info/d", picture);
    for (const length_case &c : cases) {
        http_reply script;
        script.framing = http_framing::close; // the case's own lines state the lengths
        script.extra_headers = c.headers;
        script.body = body;
        server.serve("/version/kaldris_draw_kds.txt", script);
        check_and_expect_address(c.name, c.box, false, c.box == nullptr, whole_file);
    }
}

TEST(UpdHostile, HeaderLinesWithoutEndAreCutOffWithTheirConnection)
{
    hostile_server hostile;
    test_http_server &server = hostile.server;
    ASSERT_TRUE(server.running());
    const std::string base = hostile.base;
    // The flood would last far beyond the check; only the client can end it sooner.
    const int flood_ms = 40000;

    struct flood_case {
        const char *name;
        bool flood_script;
        const wchar_t *box;
    } cases[] = {
        {"the script's headers", true, L"Error finding update server"},
        {"the picture's headers", false, nullptr},
    };
    int number = 0;
    for (const flood_case &c : cases) {
        const std::string name = "f" + std::to_string(++number);
        http_reply script;
        script.body = script_text("3.67", base + "/dl/setup.exe", base + "/info/" + name);
        script.header_flood_ms = c.flood_script ? flood_ms : 0;
        server.serve("/version/kaldris_draw_kds.txt", script);
        http_reply picture;
        picture.body = bmp_file(8, 6);
        picture.header_flood_ms = c.flood_script ? 0 : flood_ms;
        server.serve("/info/" + name, picture);

        check_scope scope;
        // The library's bound on a reply's headers as a whole, inside the check's deadline.
        SetEnvironmentVariableW(L"KDS_INET_TIMEOUT_MS", L"2000");
        modal_answers answers;
        check_seen seen = run_check();
        expect_outcome(seen, answers, c.box, false, c.name);
        EXPECT_LT(seen.ms, (ULONGLONG)deadline_ms + 6000) << c.name;
        // The transfer ended with the check's wait: the client closed the flooded connection, and nothing
        // goes on receiving (and keeping) header lines.
        EXPECT_EQ(0, server.wait_connections_closed(5000)) << c.name;
        // The notice came without its picture and was answered DOWNLOAD: the browser has the address
        // before the case ends, so that it does not start during the next one.
        std::string log = scope.browser_log(c.box ? 500 : 10000);
        if (c.box)
            EXPECT_EQ("", log) << c.name;
        else
            EXPECT_NE(std::string::npos, log.find(base + "/dl/setup.exe")) << c.name << ": " << log;
    }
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
    hostile_server hostile;
    test_http_server &server = hostile.server;
    ASSERT_TRUE(server.running());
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
    int result;
    {
        test_modal_deadline deadline("the notice after its fault", run_deadline_s);
        result = upd_run(GetModuleHandleW(nullptr), L"/force");
    }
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
