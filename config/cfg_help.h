// Config's help launcher: the technical page of the suite's help file.
#pragma once
#include <windows.h>

// The help parameter: the full path of Help.chm followed by "::/tech_pvx.htm", into out (out_chars).
// 0 when it does not fit.
int help_tech_page_param(const wchar_t *chm_path, wchar_t *out, size_t out_chars);

// Opens "tech_pvx.htm" of Help.chm (from Config's folder) with hh.exe (from the Windows folder);
// a missing file or a failed start is told in a message box. 1 when the help program was started.
int help_open_tech_page(HWND owner);
