// The fault report: descriptions of exception records, the report's texts and its box.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdint.h>
#include <wchar.h>

#include <string>

#include "app_main.h"
#include "app_report.h"
#include "fault_guard.h"
#include "heap_hold.h"
#include "app_state.h"
#include "modal_answers.h"

TEST(AppReport, ExceptionTextTable)
{
    struct row {
        DWORD code;
        const wchar_t *want;
    };
    const row rows[] = {
        {0x80000002, L"Datatype Misaligned"},
        {0x80000003, L"Breakpoint"},
        {0x80000004, L"Trace Single Step"},
        {0xC0000006, L"In-page Error"},
        {0xC000001D, L"Illegal Instruction"},
        {0xC0000025, L"Noncontinuable Exception"},
        {0xC0000026, L"Invalid Disposition"},
        {0xC000008C, L"Array Bounds Exceeded"},
        {0xC000008D, L"Denormal Float Operand"},
        {0xC000008E, L"Float Divide By Zero"},
        {0xC000008F, L"Float Inexact Result"},
        {0xC0000090, L"Float Invalid Operation"},
        {0xC0000091, L"Float Overflow"},
        {0xC0000092, L"Float Stack O/U-flow"},
        {0xC0000093, L"Float Underflow"},
        {0xC0000094, L"Integer Divide By Zero"},
        {0xC0000095, L"Integer Overflow"},
        {0xC0000096, L"Priviledged Instruction"},
        {0xC00000FD, L"Stack Overflow"},
        {0xE0123456, L"Unknown Exception/Error 0xE0123456"},
        {0x0000ABCD, L"Unknown Exception/Error 0xABCD"},
    };
    for (const row &r : rows) {
        EXCEPTION_RECORD rec = {};
        rec.ExceptionCode = r.code;
        wchar_t out[256];
        EXPECT_EQ(1, err_exception_text(&rec, out));
        EXPECT_STREQ(r.want, out);
    }
}

TEST(AppReport, AccessViolationText)
{
    EXCEPTION_RECORD rec = {};
    rec.ExceptionCode = 0xC0000005;
    rec.NumberParameters = 2;
    rec.ExceptionInformation[0] = 1;
    rec.ExceptionInformation[1] = 0;
    wchar_t out[256];
    err_exception_text(&rec, out);
    EXPECT_STREQ(L"Access Violation Writing at 0x00000000", out);
    rec.ExceptionInformation[0] = 0;
    rec.ExceptionInformation[1] = 0x1234ABCD;
    err_exception_text(&rec, out);
    EXPECT_STREQ(L"Access Violation Reading at 0x1234ABCD", out);
}

TEST(AppReport, AddressesAreWrittenInFullAndMissingWordsReadAsZero)
{
    EXCEPTION_RECORD rec = {};
    rec.ExceptionCode = 0xC0000005;
    wchar_t out[256];
    // A record that carries no information words: whatever lies in the array is not read.
    rec.NumberParameters = 0;
    rec.ExceptionInformation[0] = 1;
    rec.ExceptionInformation[1] = 0x1234;
    err_exception_text(&rec, out);
    EXPECT_STREQ(L"Access Violation Reading at 0x00000000", out);
    rec.NumberParameters = 1;
    err_exception_text(&rec, out);
    EXPECT_STREQ(L"Access Violation Writing at 0x00000000", out);
    rec.NumberParameters = 2;
    rec.ExceptionInformation[1] = (ULONG_PTR)0x89ABCDEFu;
    err_exception_text(&rec, out);
    EXPECT_STREQ(L"Access Violation Writing at 0x89ABCDEF", out);
#ifdef _WIN64
    rec.ExceptionInformation[1] = (ULONG_PTR)0x00007FF612345678ull;
    err_exception_text(&rec, out);
    EXPECT_STREQ(L"Access Violation Writing at 0x7FF612345678", out);
    rec.ExceptionInformation[1] = (ULONG_PTR)0xFFFFF80000000010ull;
    err_exception_text(&rec, out);
    EXPECT_STREQ(L"Access Violation Writing at 0xFFFFF80000000010", out);
#endif
}

TEST(AppReport, ReportTexts)
{
    EXCEPTION_RECORD rec = {};
    rec.ExceptionCode = 0xC0000094;
    rec.ExceptionAddress = reinterpret_cast<void *>((uintptr_t)0x00401A2Bu);
    wchar_t text[256];
    err_report_text(&rec, L"Integer Divide By Zero", text);
    EXPECT_STREQ(L"Error at 0x00401A2B:\n   Integer Divide By Zero\n\nAttempting to continue execution...", text);
#ifdef _WIN64
    rec.ExceptionAddress = reinterpret_cast<void *>((uintptr_t)0x0000000140001000ull);
    err_report_text(&rec, L"Breakpoint", text);
    EXPECT_STREQ(L"Error at 0x140001000:\n   Breakpoint\n\nAttempting to continue execution...", text);
#endif
    rec.ExceptionFlags = EXCEPTION_NONCONTINUABLE;
    err_report_text(&rec, L"Noncontinuable Exception", text);
    EXPECT_STREQ(L"Fatal Error Detected:\n   Noncontinuable Exception\n\nCANNOT CONTINUE EXECUTION!!!", text);
    // The text is cut at 255 characters, never overrun.
    std::wstring long_description(300, L'd');
    err_report_text(&rec, long_description.c_str(), text);
    EXPECT_EQ(255u, wcslen(text));
    EXPECT_EQ(0, wcsncmp(text, L"Fatal Error Detected:\n   ddd", 28));
}

namespace {

// What a fresh thread makes of a fault up to the report's box: the caught record and both texts.
struct fault_to_text {
    fault_info info;
    EXCEPTION_RECORD record;
    wchar_t description[256], text[256];
};

volatile int *volatile report_null_ptr = nullptr;

void report_null_write(void *)
{
    *report_null_ptr = 1;
}

void report_fault_texts(void *arg)
{
    fault_to_text *f = static_cast<fault_to_text *>(arg);
    if (fault_call_guarded(report_null_write, nullptr, &f->info))
        return;
    f->record.ExceptionCode = f->info.code;
    f->record.ExceptionAddress = f->info.address;
    f->record.NumberParameters = 2;
    f->record.ExceptionInformation[0] = f->info.access_kind;
    f->record.ExceptionInformation[1] = f->info.access_address;
    err_exception_text(&f->record, f->description);
    err_report_text(&f->record, f->description, f->text);
}

} // namespace

// A fault inside the allocator leaves its heap locked. Everything before the box (catching the fault,
// then the description and the report's text) must come about without the heap.
TEST(AppReport, TheReportsTextIsMadeWhileTheHeapsAreHeld)
{
    fault_to_text f = {};
    ASSERT_TRUE(heap_hold_call(report_fault_texts, &f, 20)) << "no report text within 20 s while the heaps were held";
    EXPECT_STREQ(L"Access Violation Writing at 0x00000000", f.description);
    EXPECT_EQ(0, wcsncmp(L"Error at 0x", f.text, 11)) << f.text;
    EXPECT_NE(nullptr, wcsstr(f.text, L":\n   Access Violation Writing at 0x00000000\n\nAttempting")) << f.text;
}

TEST(AppReport, BoxShowsTheCaughtFault)
{
    EXCEPTION_RECORD saved = app_exception_record;
    app_exception_record = EXCEPTION_RECORD{};
    app_exception_record.ExceptionCode = 0xC0000005;
    app_exception_record.NumberParameters = 2;
    app_exception_record.ExceptionInformation[0] = 1;
    app_exception_record.ExceptionAddress = reinterpret_cast<void *>((uintptr_t)0x10203040u);
    modal_answers answers;
    app_report_exception();
    app_exception_record = saved;
    ASSERT_EQ(1u, answers.boxes.size());
    EXPECT_EQ(L"Internal Error Report", answers.boxes[0].title);
    EXPECT_EQ(L"Error at 0x10203040:\n   Access Violation Writing at 0x00000000\n\nAttempting to continue execution...",
              answers.boxes[0].text);
    EXPECT_EQ((UINT)(MB_ICONEXCLAMATION | MB_TASKMODAL | MB_TOPMOST), answers.boxes[0].flags);
}

// A fault inside a dialog's procedure is reported while the dialog's modal loop goes on: the main
// window it disabled must stay disabled, or the user could open a second dialog inside the first.
TEST(AppReport, AFaultInsideADialogLeavesTheMainWindowDisabled)
{
    HWND saved_main = app_main_window;
    app_main_window = CreateWindowW(L"STATIC", L"Develio", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(app_main_window, nullptr);
    EnableWindow(app_main_window, FALSE);
    fault_info info = {};
    info.code = EXCEPTION_ACCESS_VIOLATION;
    info.address = (void *)0x10203040;
    {
        modal_answers answers;
        app_window_fault(&info, app_main_window, WM_COMMAND);
        EXPECT_EQ(1u, answers.boxes.size()) << "the fault is reported";
    }
    EXPECT_FALSE(IsWindowEnabled(app_main_window));
    DestroyWindow(app_main_window);
    app_main_window = saved_main;
}
