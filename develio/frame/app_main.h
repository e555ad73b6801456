// Develio's start-up, message loop and shut-down.
#pragma once
#include <windows.h>

// Runs Develio from start to exit with the command line after the program's name; returns the
// process exit code (always 0).
int app_win_main(HINSTANCE instance, const wchar_t *command_line);
