// Starting the suite's sibling programs and the update checker from Develio's own folder.
#pragma once
#include <windows.h>

// Starts a program of the suite found in app_program_folder only, with the parameter text passed
// unchanged, and does not wait for it. Returns 1 when started; otherwise a translated message box owned
// by the main window says why, and 0.
int app_run_sibling(const wchar_t *name, const wchar_t *parameters);
// Starts "Version.exe" from the folder of Develio's own module. Returns 1 when started; otherwise an
// untranslated message box owned by owner (none when the module path has no separator) and 0.
int update_launch_checker(HWND owner);
