// Develio end to end: the real program started under Wine on a generated DNG, watched from outside
// through its windows, its settings file and the Version stand-in's log.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "develio_res.h"
#include "dng_writer.h"
#include "fault_probe.h"
#include "process_run.h"
#include "test_util.h"
#include "file_util.h" // FILE_PATH_CHARS

namespace {

struct develio_run {
    std::wstring dir = test_make_temp_dir(L"develio");
    std::wstring log = dir + L"\\started.log";
    process_run proc;

    // program: Develio.exe, or DevelioFaults.exe (Develio with a window that faults on request),
    // copied in as Develio.exe either way; with_version false leaves Version.exe out.
    explicit develio_run(const wchar_t *program = L"Develio.exe", bool with_version = true)
    {
        std::wstring bin = test_bin_dir();
        CopyFileW((bin + L"\\" + program).c_str(), (dir + L"\\Develio.exe").c_str(), FALSE);
        if (with_version)
            CopyFileW((bin + L"\\standins\\Version.exe").c_str(), (dir + L"\\Version.exe").c_str(), FALSE);
    }
    ~develio_run()
    {
        proc.stop();
        test_remove_tree(dir);
    }
    bool start(const std::wstring &args)
    {
        SetEnvironmentVariableW(L"KDS_RECORDER_LOG", log.c_str());
        return proc.start(dir + L"\\Develio.exe", args, dir);
    }
    DWORD wait_exit(int timeout_ms) { return proc.wait_exit(timeout_ms); }
    // A top-level window of the run whose class is cls and whose caption contains title_part (any when null).
    HWND wait_window(const wchar_t *cls, const wchar_t *title_part, int timeout_ms)
    {
        return proc.wait_window(cls, title_part, timeout_ms);
    }
};

std::wstring settings_file()
{
    wchar_t data[FILE_PATH_CHARS];
    GetEnvironmentVariableW(L"ALLUSERSPROFILE", data, FILE_PATH_CHARS);
    return std::wstring(data) + L"\\Kaldris Draw KDS\\Develio\\settings.bin";
}

std::string test_narrow(const std::wstring &w)
{
    char buf[1024];
    int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, buf, sizeof buf, nullptr, nullptr);
    return n > 0 ? std::string(buf) : std::string();
}

// Waits for the fault report, checks that its text holds `expected`, and closes it.
void close_report(develio_run &run, const wchar_t *expected)
{
    HWND report = run.wait_window(L"#32770", L"Internal Error Report", 20000);
    ASSERT_NE(nullptr, report) << "no fault report";
    std::wstring text = test_message_box_text(report);
    EXPECT_NE(std::wstring::npos, text.find(expected)) << text;
    PostMessageW(report, WM_COMMAND, IDOK, 0);
    for (int i = 0; i < 100 && IsWindow(report); ++i)
        Sleep(50);
    EXPECT_FALSE(IsWindow(report));
}

} // namespace

TEST(DevelioEndToEnd, OpensADngReportsAFaultAndShutsDownInOrder)
{
    develio_run run(L"DevelioFaults.exe");
    std::wstring dng = run.dir + L"\\shot.dng";
    dng_options opt = dng_options_default();
    opt.width = 640;
    opt.height = 420;
    ASSERT_TRUE(dng_write_file(dng, opt));
    DeleteFileW(settings_file().c_str());

    ASSERT_TRUE(run.start(L"\"" + dng + L"\""));
    HWND main = run.wait_window(L"Vitrelle_Main", L" | Kaldris Draw KDS Develio", 60000);
    ASSERT_NE(nullptr, main) << "no main window with a document title";
    WaitForInputIdle(run.proc.pi.hProcess, 30000);
    EXPECT_EQ(L"shot.dng | Kaldris Draw KDS Develio", test_window_text(main));
    HWND status = FindWindowExW(main, nullptr, L"Vitrelle_StatusBar", nullptr);
    ASSERT_NE(nullptr, status);
    EXPECT_NE(std::wstring::npos, test_window_text(status).find(L"loaded successfully")) << test_window_text(status);
    EXPECT_NE(nullptr, FindWindowExW(main, nullptr, L"Vitrelle_Workspace", nullptr));

    // A fault in a handler is reported and the program goes on.
    HWND probe = run.wait_window(fault_probe_class, nullptr, 5000);
    ASSERT_NE(nullptr, probe);
    PostMessageW(probe, fault_probe_message, 1, 0);
    close_report(run, L"Access Violation Writing at 0x00000000");
    DWORD_PTR answer = 0;
    EXPECT_NE(0, SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer)) << "main window hung";

    // A fault of another kind, in a message sent from this process (never seen by the message
    // loop's dispatch), is reported the same way.
    ASSERT_TRUE(SendNotifyMessageW(probe, fault_probe_message, 2, 0));
    close_report(run, L"Integer Divide By Zero");
    EXPECT_NE(0, SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer)) << "main window hung";

    // A fault inside a dialog of the program is reported the same way, and the dialog stays usable.
    HWND probe_dialog = run.wait_window(L"#32770", fault_probe_dialog_caption, 5000);
    ASSERT_NE(nullptr, probe_dialog);
    ASSERT_TRUE(SendNotifyMessageW(probe_dialog, fault_probe_message, 2, 0));
    close_report(run, L"Integer Divide By Zero");
    EXPECT_NE(0, SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer)) << "main window hung";
    EXPECT_NE(0, SendMessageTimeoutW(probe_dialog, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer)) << "dialog hung";

    // Show Pixels toggled once; closing writes settings.bin with it.
    PostMessageW(main, WM_COMMAND, CMD_SHOW_PIXELS, 0);
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, run.wait_exit(30000));
    EXPECT_EQ(std::string("\x01\x00\x01\x00\x00\x01\x00", 7), test_read_file(settings_file()));

    // The recorder writes one line per start: its own path, a TAB, its command line.
    std::string log = test_read_file(run.log);
    EXPECT_EQ(1, std::count(log.begin(), log.end(), '\n')) << log;
    EXPECT_EQ(0u, log.find(std::string(test_narrow(run.dir)) + "\\Version.exe\t")) << log;
}

TEST(DevelioEndToEnd, NonContinuableFaultEndsTheProgramAfterItsReport)
{
    develio_run run(L"DevelioFaults.exe");
    ASSERT_TRUE(run.start(L""));
    HWND main = run.wait_window(L"Vitrelle_Main", nullptr, 60000);
    ASSERT_NE(nullptr, main);
    WaitForInputIdle(run.proc.pi.hProcess, 30000);
    EXPECT_EQ(L"Kaldris Draw KDS Develio", test_window_text(main)); // no file named: nothing opened
    HWND probe = run.wait_window(fault_probe_class, nullptr, 5000);
    ASSERT_NE(nullptr, probe);
    ASSERT_TRUE(SendNotifyMessageW(probe, fault_probe_message, 3, 0));
    close_report(run, L"CANNOT CONTINUE EXECUTION!!!");
    EXPECT_EQ(0u, run.wait_exit(30000));
}

TEST(DevelioEndToEnd, MissingVersionIsToldOnceAndTheProgramRunsOn)
{
    // The shipped program has no fault-probe window (only DevelioFaults.exe, a test build, has one).
    develio_run run(L"Develio.exe", false);
    ASSERT_TRUE(run.start(L""));
    HWND box = run.wait_window(L"#32770", L"Missing File", 60000);
    ASSERT_NE(nullptr, box) << "no box for the missing Version.exe";
    EXPECT_EQ(L"Could not locate \"Version.exe\"", test_message_box_text(box));
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    HWND main = run.wait_window(L"Vitrelle_Main", nullptr, 30000);
    ASSERT_NE(nullptr, main);
    EXPECT_EQ(nullptr, run.wait_window(fault_probe_class, nullptr, 0));
    for (int i = 0; i < 100 && IsWindow(box); ++i)
        Sleep(50);
    EXPECT_FALSE(IsWindow(box));
    // No second box; the window answers and closes normally.
    Sleep(500);
    EXPECT_EQ(nullptr, run.wait_window(L"#32770", L"Missing File", 200));
    DWORD_PTR answer = 0;
    EXPECT_NE(0, SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer));
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, run.wait_exit(30000));
}

TEST(DevelioEndToEnd, ExitEndsTheProgramAndSavesTheSwitches)
{
    develio_run run;
    DeleteFileW(settings_file().c_str());
    ASSERT_TRUE(run.start(L""));
    HWND main = run.wait_window(L"Vitrelle_Main", nullptr, 60000);
    ASSERT_NE(nullptr, main);
    WaitForInputIdle(run.proc.pi.hProcess, 30000);
    // "UI Animation && Effects" unticked, then File > Exit: the program ends with exit code 0 and its
    // shut-down writes settings.bin with the switch (the seventh byte).
    PostMessageW(main, WM_COMMAND, CMD_EFFECTS, 0);
    PostMessageW(main, WM_COMMAND, CMD_EXIT, 0);
    EXPECT_EQ(0u, run.wait_exit(30000)) << "the program did not end";
    EXPECT_FALSE(IsWindow(main));
    EXPECT_EQ(std::string("\x01\x00\x01\x00\x00\x00\x01", 7), test_read_file(settings_file()));
}
