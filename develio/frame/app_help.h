// Develio's help: pages of the suite's "Help.chm" by command id.
#pragma once
#include <windows.h>

// Opens the help page for id. 1 when the help program was started, else 0.
int help_open_page(int id, HWND owner);
