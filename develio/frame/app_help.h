// Develio's help: pages of the suite's "Help.chm" by command id.
#pragma once
#include <windows.h>

// The help ids Develio asks for; the suite's other programs have theirs in the same table.
enum {
    HELP_ID_DEVELIO_INTRO = 0x4001, // Help Contents
    HELP_ID_CAMERA_SETUP = 0x4002,  // Camera Setup, from the menu and its window
    HELP_ID_ADJUSTMENTS = 0x4003,   // the menu's Adjustments, Curves and Sharpness
    HELP_ID_MARKUP = 0x10C1,        // the Mark-up window
};

// The page of "Help.chm" for a help id of the suite's programs; "index.htm" for any other id.
const wchar_t *help_page_for_id(int id);
// Opens the page for id with "Help.chm" from Develio's folder. 1 when the help program was started,
// else 0 after a message box owned by owner.
int help_open_page(int id, HWND owner);
