// Config's help launcher: the technical page of the suite's help file.
#pragma once
#include <windows.h>

// Opens "tech_pvx.htm" of Help.chm (from Config's folder only) with hh.exe (from the help viewer's
// folder only, the Windows folder); a missing file or a failed start is told in a message box.
// 1 when the help program was started.
int help_open_tech_page(HWND owner);
