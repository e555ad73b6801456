// Launching siblings and the update checker, and the report of a caught fault.
#pragma once
#include <windows.h>

// Starts a program of the suite from Develio's folder (only there) with the parameter text as
// given. Returns 1 when started; otherwise a translated message box says why and 0.
int app_run_sibling(const wchar_t *name, const wchar_t *parameters);
// Starts Version.exe from the program's folder. Returns 1 when started; otherwise an
// untranslated message box and 0 (none when the module path has no separator).
int update_launch_checker(HWND owner);

// The description of an exception record (at most 127 characters) into out (256 characters).
int err_exception_text(const EXCEPTION_RECORD *record, wchar_t *out);
// Shows the report of app_exception_record and returns when it has been closed.
void app_report_exception();
