// Develio's tool windows (Curves, Sharpness, Camera Setup, Mark-up): what their dialog procedures
// share from creation to close: one instance at a time, the fader, docking, the help key.
#pragma once
#include <windows.h>

#include "fader.h"

// The window timer that steps a tool window's fader.
enum { TOOLWIN_TIMER = 201 };

enum toolwin_flags : unsigned {
    TOOLWIN_KEEP_WHILE_HOVERED = 1, // the fade waits while the pointer is over the window
    TOOLWIN_HIDES_TOOLTIP = 2,      // a mouse move over the window hides the tooltip bubble
    TOOLWIN_DOCKS = 4,              // answers msg_dock
    TOOLWIN_HELP_KEY = 8,           // answers WM_HELP with help_page
};

// One tool window, a static of its window's file. The window fills handle, help_page and flags;
// the fader is kept by the operations below.
struct toolwin {
    HWND *handle;  // the window's handle in the frame's state, 0 while closed
    int help_page; // help_open_page id of the help key
    unsigned flags;
    fader_state fader;
};

// Creates the modeless dialog of resource dialog_id owned by owner. Returns it, 0 when none.
HWND toolwin_create(int dialog_id, HWND owner, DLGPROC proc);
// Set-up of a new window: an older instance is destroyed, this one recorded in *handle and
// translated.
void toolwin_init(toolwin *tw, HWND window);
// The end of set-up: the fader (solid at 255, dim at 128, on TOOLWIN_TIMER) starts.
void toolwin_fade_start(toolwin *tw, HWND window);
// Places the window on the main window (on its parent when the main window is gone).
void toolwin_center(HWND window);
// Returns TRUE after storing result as the message's result (for messages that SendMessage reads).
INT_PTR toolwin_result(HWND window, LONG_PTR result);
// The messages the tool windows answer alike (destroy, mouse moves, timers, and by flags the dock
// message and the help key). True when message was one of them, with the dialog procedure's
// return value in result.
bool toolwin_message(toolwin *tw, HWND window, UINT message, INT_PTR *result);
