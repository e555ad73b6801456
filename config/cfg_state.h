// Config's run-wide state: its folders, the caller's tag and the answer, set once per command.
#pragma once
#include <windows.h>

#include "file_util.h" // FILE_PATH_CHARS, every path of Config

enum {
    CFG_TAG_CHARS = 5,     // the caller's tag: 4 characters and the terminator
    CFG_RESULT_CHARS = 16, // the answer text, terminator included
    CFG_EXIT_FAULT = -99   // exit code after a caught fault when no result file was written
};

// The dialog parameters of the file associations dialog: "-default" selects every row, "-silent"
// also applies at once.
enum { CFG_ASSOC_PARAM_DEFAULT = 1234567, CFG_ASSOC_PARAM_SILENT = 3456712 };

extern HINSTANCE cfg_instance;
extern wchar_t cfg_folder[FILE_PATH_CHARS];         // Config's own folder
extern wchar_t cfg_plugins_folder[FILE_PATH_CHARS]; // cfg_folder\Plugins
extern wchar_t cfg_data_folder[FILE_PATH_CHARS];    // the suite's shared data folder
extern wchar_t cfg_caller_tag[CFG_TAG_CHARS];       // from "/guid="; empty without it
extern wchar_t cfg_result_text[CFG_RESULT_CHARS];   // "", "0 - blank", "1 - success" or "0 - failed"
// Set when a fault was caught inside a dialog procedure; the run then answers as after a fault.
extern int cfg_fault_caught;

extern const wchar_t CFG_RESULT_BLANK[];   // "0 - blank"
extern const wchar_t CFG_RESULT_SUCCESS[]; // "1 - success"
extern const wchar_t CFG_RESULT_FAILED[];  // "0 - failed"

// Creates folder and its missing parents (file_make_dirs on folder joined with "*"). Failures are ignored.
void cfg_make_folder(const wchar_t *folder);

// Tells the shell that associations and icons changed.
void cfg_notify_shell();
