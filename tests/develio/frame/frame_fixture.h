// Helpers for tests of the frame's own windows: a main window that records the popup menus opened over
// it and the commands posted to it.
#pragma once
#include <windows.h>
#include <stdint.h>

#include <vector>

#include "test_deadline.h"
#include "dialog_driver.h"

// A stand-in main window (app_main_window while it lives) with the program's menus loaded from the
// built Develio.exe (app_instance). Each popup menu tracked over it is closed again at once; the
// first command id of each is recorded, and so is every WM_COMMAND that reaches it. A menu or dialog
// still open thirty seconds after it was made is ended, and the test fails.
struct MenuOwner {
    HWND window = nullptr;
    develio_resources resources;
    test_modal_deadline deadline{"a popup menu or dialog over the menu owner", 30};
    static std::vector<int> popups;   // first command id of each popup menu shown
    static std::vector<int> commands; // WM_COMMAND ids received
    MenuOwner();
    ~MenuOwner();
    // Dispatches what is waiting (the posted commands).
    void pump();
};

// Destroys the tooltip bubble when a test has made it, so that the next test starts without one.
void frame_test_close_bubble();

// A window of the given class procedure with the given client size (a popup, not shown).
HWND frame_test_window(const wchar_t *class_name, WNDPROC proc, DWORD style, int client_w, int client_h);
