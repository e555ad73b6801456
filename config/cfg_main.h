// Config's start-up: one command per run, answered through the exit code and the result file.
#pragma once
#include <windows.h>

// Runs the command of cmdline (the text after the program's name). Returns 0 in every case; the
// outcome is cfg_result_text.
int cfg_run_command(HINSTANCE instance, const wchar_t *cmdline);

// The program: language table, common controls, the command under the fault guard, the result
// file. Returns the exit code: 0, or CFG_EXIT_FAULT after a fault when no result file was written.
int cfg_win_main(HINSTANCE instance, const wchar_t *cmdline);
