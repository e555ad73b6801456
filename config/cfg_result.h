// The result file through which Config answers the program that started it.
#pragma once
#include <windows.h>

enum { CFG_RESULT_NAME_CHARS = 64, CFG_RESULT_WAIT_STEPS = 30, CFG_RESULT_WAIT_MS = 1000 };
// Tries at replacing a file left under the result's name that a polling caller holds open.
enum { CFG_RESULT_CREATE_TRIES = 100, CFG_RESULT_CREATE_PAUSE_MS = 50 };

// The result file's path for tag: the temporary folder joined with "_kds_cfg.res.3f43.<tag>.bin",
// into out (FILE_PATH_CHARS). 0 when the tag is not 4 letters or digits or the path does not fit.
int cfg_result_path(const wchar_t *tag, wchar_t *out);

// Writes cfg_result_text as UTF-16LE with its terminator into a new result file named by
// cfg_caller_tag, waits up to 30 s for the caller to delete it, and deletes it when the caller did
// not. 1 when a file was written, else 0.
int cfg_write_result_file();
