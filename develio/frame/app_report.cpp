// Launching siblings and the update checker, and the report of a caught fault.
#include "app_report.h"

#include <shellapi.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include "app_state.h"
#include "util_modal.h"
#include "xlat_ui.h"

// Bounded formatting: the result is always terminated, cut when it would not fit.
static void app_format(wchar_t *out, size_t cap, const wchar_t *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int n = _vsnwprintf(out, cap - 1, fmt, ap);
    va_end(ap);
    if (n < 0 || (size_t)n >= cap - 1)
        out[cap - 1] = 0;
}

// Looks for name in folder only. Returns false when it is not there.
static bool app_find_in_folder(const wchar_t *folder, const wchar_t *name, wchar_t *found)
{
    wchar_t *file_part = nullptr;
    DWORD n = SearchPathW(folder, name, nullptr, APP_PATH_CHARS, found, &file_part);
    return n > 0 && n < APP_PATH_CHARS;
}

int app_run_sibling(const wchar_t *name, const wchar_t *parameters)
{
    wchar_t found[APP_PATH_CHARS], text[APP_PATH_CHARS + 64];
    if (!app_program_folder[0] || !app_find_in_folder(app_program_folder, name, found)) {
        app_format(text, sizeof text / sizeof *text, L"Could not locate \"%s\"", name);
        xlat_message_box(app_main_window, MB_ICONERROR, L"Missing File", text);
        return 0;
    }
    if ((INT_PTR)ShellExecuteW(app_main_window, L"open", found, parameters, nullptr, SW_SHOW) > 32)
        return 1;
    app_format(text, sizeof text / sizeof *text, L"Could not run \"%s\"", name);
    xlat_message_box(app_main_window, MB_ICONERROR, L"Application Error", text);
    return 0;
}

int update_launch_checker(HWND owner)
{
    static wchar_t folder[APP_PATH_CHARS];
    if (!folder[0]) {
        DWORD n = GetModuleFileNameW(nullptr, folder, APP_PATH_CHARS);
        if (n == 0 || n >= APP_PATH_CHARS) {
            folder[0] = 0;
            return 0;
        }
        wchar_t *cut = wcsrchr(folder, L'\\');
        if (!cut)
            cut = wcsrchr(folder, L'/');
        if (!cut) {
            folder[0] = 0;
            return 0;
        }
        *cut = 0;
    }
    // These two boxes stand as they are: the checker is the suite's, not this program's.
    wchar_t found[APP_PATH_CHARS];
    if (!app_find_in_folder(folder, L"Version.exe", found)) {
        wnd_message_box(owner, L"Could not locate \"Version.exe\"", L"Missing File", MB_ICONERROR);
        return 0;
    }
    if ((INT_PTR)ShellExecuteW(owner, L"open", found, L"", nullptr, SW_SHOW) > 32)
        return 1;
    wnd_message_box(owner, L"Could not run \"Version.exe\"", L"Application Error", MB_ICONERROR);
    return 0;
}

namespace {
struct exception_name {
    DWORD code;
    const wchar_t *text;
};
const exception_name exception_names[] = {
    {0x80000002, L"Datatype Misaligned"},      {0x80000003, L"Breakpoint"},
    {0x80000004, L"Trace Single Step"},        {0xC0000006, L"In-page Error"},
    {0xC000001D, L"Illegal Instruction"},      {0xC0000025, L"Noncontinuable Exception"},
    {0xC0000026, L"Invalid Disposition"},      {0xC000008C, L"Array Bounds Exceeded"},
    {0xC000008D, L"Denormal Float Operand"},   {0xC000008E, L"Float Divide By Zero"},
    {0xC000008F, L"Float Inexact Result"},     {0xC0000090, L"Float Invalid Operation"},
    {0xC0000091, L"Float Overflow"},           {0xC0000092, L"Float Stack O/U-flow"},
    {0xC0000093, L"Float Underflow"},          {0xC0000094, L"Integer Divide By Zero"},
    {0xC0000095, L"Integer Overflow"},         {0xC0000096, L"Priviledged Instruction"},
    {0xC00000FD, L"Stack Overflow"},
};
} // namespace

int err_exception_text(const EXCEPTION_RECORD *record, wchar_t *out)
{
    const size_t cap = 128; // a description holds at most 127 characters
    DWORD code = record->ExceptionCode;
    if (code == 0xC0000005) {
        ULONG_PTR kind = record->NumberParameters >= 1 ? record->ExceptionInformation[0] : 0;
        ULONG_PTR where = record->NumberParameters >= 2 ? record->ExceptionInformation[1] : 0;
        app_format(out, cap, L"Access Violation %s at 0x%08X", kind == 0 ? L"Reading" : L"Writing",
                   (unsigned)where);
        return 1;
    }
    for (const exception_name &e : exception_names) {
        if (e.code == code) {
            app_format(out, cap, L"%s", e.text);
            return 1;
        }
    }
    app_format(out, cap, L"Unknown Exception/Error 0x%X", (unsigned)code);
    return 1;
}

void app_report_exception()
{
    wchar_t description[256], text[256];
    err_exception_text(&app_exception_record, description);
    if (app_exception_record.ExceptionFlags & EXCEPTION_NONCONTINUABLE) {
        Beep(4000, 300);
        Beep(400, 300);
        Beep(4000, 300);
        app_format(text, sizeof text / sizeof *text, L"Fatal Error Detected:\n   %s\n\nCANNOT CONTINUE EXECUTION!!!",
                   description);
    } else {
        app_format(text, sizeof text / sizeof *text, L"Error at 0x%08X:\n   %s\n\nAttempting to continue execution...",
                   (unsigned)(uintptr_t)app_exception_record.ExceptionAddress, description);
    }
    HWND owner = app_main_window ? GetTopWindow(app_main_window) : nullptr;
    xlat_message_box(owner, MB_ICONEXCLAMATION | MB_TASKMODAL | MB_TOPMOST, L"Internal Error Report", text);
}
