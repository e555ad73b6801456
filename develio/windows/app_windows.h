// The framework windows (main window, workspace, status bar) and the user-interface fonts.
#pragma once
#include <windows.h>

// Creates the three fonts, app_cursor and status_texture. Returns 1.
int app_create_fonts();
// Deletes the fonts. Returns 1.
int app_delete_fonts();
// Registers the three classes, creates the windows, shows the main window maximised and installs the
// Mark-up window as what every development ends with (markup_install). Returns non-zero when the main
// window exists.
int app_create_windows();

// Shows popup menu resource menu_id (its first submenu) at the cursor, translated, and posts the
// chosen command to the main window (0 when dismissed). Returns the command id, 0 when none.
int app_track_popup_menu(int menu_id);

LRESULT CALLBACK app_main_wndproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK workspace_wndproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK statusbar_wndproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
