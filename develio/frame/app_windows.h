// The framework windows (main window, workspace, status bar) and the user-interface fonts.
#pragma once
#include <windows.h>

// Creates the three fonts, app_cursor and status_texture. Returns 1.
int app_create_fonts();
// Deletes the fonts. Returns 1.
int app_delete_fonts();
// Registers the three classes, creates the windows, shows the main window maximised. Returns
// non-zero when the main window exists.
int app_create_windows();

// Shows popup menu resource menu_id (its first submenu) at the cursor, translated, and posts the
// chosen command to the main window (0 when dismissed). Returns the command id, 0 when none.
int app_track_popup_menu(int menu_id);

LRESULT CALLBACK app_main_wndproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK workspace_wndproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK statusbar_wndproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Test hook of the main window: with the environment variable KDS_TEST_HOOKS=1 at start-up,
// this message raises a fault inside its handler (wParam 1 write to address 0, 2 integer divide
// by zero, 3 a non-continuable exception), so tests can watch the message loop's guard.
enum { app_msg_test_fault = WM_APP + 0x7F0 };
extern bool app_test_hooks;
