// Develio's start-up, message loop and shut-down.
#pragma once
#include <windows.h>

// Runs Develio from start to exit; returns the process exit code.
int app_win_main(HINSTANCE instance, int show);
