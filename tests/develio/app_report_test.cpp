// The fault report's descriptions of exception records.
#include <gtest/gtest.h>
#include <windows.h>

#include "app_report.h"

TEST(AppReport, ExceptionTextTable)
{
    struct row {
        DWORD code;
        const wchar_t *want;
    };
    const row rows[] = {
        {0x80000002, L"Datatype Misaligned"},      {0x80000003, L"Breakpoint"},
        {0x80000004, L"Trace Single Step"},        {0xC0000006, L"In-page Error"},
        {0xC000001D, L"Illegal Instruction"},      {0xC0000025, L"Noncontinuable Exception"},
        {0xC0000026, L"Invalid Disposition"},      {0xC000008C, L"Array Bounds Exceeded"},
        {0xC000008D, L"Denormal Float Operand"},   {0xC000008E, L"Float Divide By Zero"},
        {0xC000008F, L"Float Inexact Result"},     {0xC0000090, L"Float Invalid Operation"},
        {0xC0000091, L"Float Overflow"},           {0xC0000092, L"Float Stack O/U-flow"},
        {0xC0000093, L"Float Underflow"},          {0xC0000094, L"Integer Divide By Zero"},
        {0xC0000095, L"Integer Overflow"},         {0xC0000096, L"Priviledged Instruction"},
        {0xC00000FD, L"Stack Overflow"},           {0xE0123456, L"Unknown Exception/Error 0xE0123456"},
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
