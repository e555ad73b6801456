// Develio's help: pages of the suite's "Help.chm" by command id.
#pragma once
#include <windows.h>

// The page of "Help.chm" for a help id of the suite's programs; "index.htm" for any other id.
const wchar_t *help_page_for_id(int id);
// Opens the page for id with "Help.chm" from Develio's folder. 1 when the help program was started,
// else 0 after a message box owned by owner.
int help_open_page(int id, HWND owner);
