// Window helpers: one pass of message pumping, transparency, client sizing, placement, taskbar progress.
#pragma once
#include <windows.h>

// Develio's main window and workspace window. The storage lives here so that every program links the
// shared services; Develio fills them at start-up, Config and Version leave them 0.
extern HWND app_main_window;
extern HWND app_workspace_window;

// SetLayeredWindowAttributes, looked up from the loaded user32.dll on first use (null until then).
// Shared with the window faders, which look it up the same way when they find it null.
typedef BOOL(WINAPI *wnd_slwa_fn)(HWND, COLORREF, BYTE, DWORD);
extern wnd_slwa_fn wnd_slwa_proc;

// Takes and dispatches every waiting message. Returns 1 when the queue was emptied, 0 when a WM_QUIT was
// met (it is posted again so that the caller's own loop ends).
int util_pump_messages(void);

// Makes the window layered with the given alpha (below 1 taken as 0). 255 keeps it layered and opaque;
// above 255 removes layering and gives 1. Returns the SetLayeredWindowAttributes result, 0 without it.
int wnd_set_alpha(HWND window, int alpha);
// Sizes the window so that its client area is width x height. Returns 1.
int wnd_set_client_size(HWND window, int width, int height);
// Places the window 24 pixels inside the top right corner of app_workspace_window. Returns the
// SetWindowPos result; 0 when there is no workspace window.
int wnd_dock_top_right(HWND window);
// Centres window on owner (the desktop when owner is null, not a window or minimised, or when its centre
// is off the desktop). Returns the SetWindowPos result; 0 when window is not a window.
int wnd_center_on(HWND owner, HWND window);
// True when the screen point lies in the size x size square at the bottom right of the window's
// client area (where a size grip sits).
bool wnd_in_grip(HWND window, POINT screen, int size);
// Shows done/total on app_main_window's taskbar button (cleared unless 0 < done < total). The calling
// thread must have initialised COM. Returns 1; 0 when the taskbar object cannot be created.
int wnd_set_taskbar_progress(int done, int total);
