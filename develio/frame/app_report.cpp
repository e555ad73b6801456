// The report of a caught fault: the description of the exception and the box that shows it.
#include "app_report.h"

#include <stdarg.h>
#include <stdint.h>
#include <wchar.h>

#include "app_state.h"
#include "xlat_ui.h"

// Bounded formatting: the result always ends within cap characters, cut when it would not fit.
static void err_format(wchar_t *out, size_t cap, const wchar_t *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int n = _vsnwprintf(out, cap - 1, fmt, ap);
    va_end(ap);
    if (n < 0 || (size_t)n >= cap - 1)
        out[cap - 1] = 0;
}

namespace {
struct exception_name {
    DWORD code;
    const wchar_t *text;
};
const exception_name exception_names[] = {
    {0x80000002, L"Datatype Misaligned"},    {0x80000003, L"Breakpoint"},
    {0x80000004, L"Trace Single Step"},      {0xC0000006, L"In-page Error"},
    {0xC000001D, L"Illegal Instruction"},    {0xC0000025, L"Noncontinuable Exception"},
    {0xC0000026, L"Invalid Disposition"},    {0xC000008C, L"Array Bounds Exceeded"},
    {0xC000008D, L"Denormal Float Operand"}, {0xC000008E, L"Float Divide By Zero"},
    {0xC000008F, L"Float Inexact Result"},   {0xC0000090, L"Float Invalid Operation"},
    {0xC0000091, L"Float Overflow"},         {0xC0000092, L"Float Stack O/U-flow"},
    {0xC0000093, L"Float Underflow"},        {0xC0000094, L"Integer Divide By Zero"},
    {0xC0000095, L"Integer Overflow"},       {0xC0000096, L"Priviledged Instruction"},
    {0xC00000FD, L"Stack Overflow"},
};
} // namespace

// Pointer-sized values go through %08I64X: eight digits as before for every 32-bit value, all sixteen
// when a 64-bit address needs them, so nothing is cut on x86_64.
static unsigned long long err_word(const EXCEPTION_RECORD *record, DWORD index)
{
    return index < record->NumberParameters && index < EXCEPTION_MAXIMUM_PARAMETERS
               ? (unsigned long long)record->ExceptionInformation[index]
               : 0;
}

int err_exception_text(const EXCEPTION_RECORD *record, wchar_t *out)
{
    const size_t cap = 128; // a description holds at most 127 characters
    DWORD code = record->ExceptionCode;
    if (code == 0xC0000005) {
        err_format(out, cap, L"Access Violation %s at 0x%08I64X", err_word(record, 0) == 0 ? L"Reading" : L"Writing",
                   err_word(record, 1));
        return 1;
    }
    for (const exception_name &e : exception_names) {
        if (e.code == code) {
            err_format(out, cap, L"%s", e.text);
            return 1;
        }
    }
    err_format(out, cap, L"Unknown Exception/Error 0x%X", (unsigned)code);
    return 1;
}

void err_report_text(const EXCEPTION_RECORD *record, const wchar_t *description, wchar_t *out)
{
    const size_t cap = 256; // the text holds at most 255 characters
    if (record->ExceptionFlags & EXCEPTION_NONCONTINUABLE)
        err_format(out, cap, L"Fatal Error Detected:\n   %s\n\nCANNOT CONTINUE EXECUTION!!!", description);
    else
        err_format(out, cap, L"Error at 0x%08I64X:\n   %s\n\nAttempting to continue execution...",
                   (unsigned long long)(uintptr_t)record->ExceptionAddress, description);
}

void app_report_exception()
{
    wchar_t description[256], text[256];
    err_exception_text(&app_exception_record, description);
    if (app_exception_record.ExceptionFlags & EXCEPTION_NONCONTINUABLE) {
        Beep(4000, 300);
        Beep(400, 300);
        Beep(4000, 300);
    }
    err_report_text(&app_exception_record, description, text);
    HWND owner = app_main_window ? GetTopWindow(app_main_window) : nullptr;
    xlat_message_box(owner, MB_ICONEXCLAMATION | MB_TASKMODAL | MB_TOPMOST, L"Internal Error Report", text);
}
