// Version's update check: its settings file, the update definition script and the run itself.
#pragma once
#include <windows.h>
#include <stdint.h>
#include "file_util.h" // FILE_PATH_CHARS

// The version that the check compares the published one against.
#define UPD_OWN_VERSION 3.6602
// Bytes that the one read of the update definition script may deliver.
enum { UPD_SCRIPT_BYTES = 65536 };
// Characters of the buffers that receive one script value (terminator included).
enum { UPD_VALUE_CHARS = 260 };
// Style of every message box of Version.
enum { UPD_BOX_STYLE = MB_OK | MB_SYSTEMMODAL | MB_TOPMOST };
// The value of upd_settings.magic that makes the file count.
enum : uint32_t { UPD_SETTINGS_MAGIC = 203210 };

// settings.bin in the data folder: 8 bytes, little-endian, written and read byte by byte.
struct upd_settings {
    uint32_t magic;
    uint32_t last_check_day; // day number (upd_today) of the last check that parsed a whole script
};

// What the update definition script published.
struct upd_script_info {
    double this_version; // the script's `this`: the version published for download
    double last;
    uint8_t beta;                  // 1 when the script's `beta` integer is non-zero
    uint8_t download_chosen;       // set by the notice when the user chooses DOWNLOAD
    wchar_t file[UPD_VALUE_CHARS]; // download address, handed to the browser
    wchar_t info[UPD_VALUE_CHARS]; // address of the information picture
};

extern upd_settings upd_settings_data;
extern upd_script_info upd_script;
// Run state: the instance that holds the dialog templates, the data folder "Kaldris Draw KDS\Version" in
// the common application-data folder, and the progress window while it exists.
extern HINSTANCE upd_instance;
extern wchar_t upd_data_folder[FILE_PATH_CHARS];
extern HWND upd_progress_window;

// Program entry: the single-instance mutex, then upd_run under the fault guard. Returns the exit code.
int upd_win_main(HINSTANCE instance, const wchar_t *command_line);
// The whole check; returns 0, or -99 when it stopped early (see the failure table in upd_run.cpp).
int upd_run(HINSTANCE instance, const wchar_t *command_line);

// settings.bin in upd_data_folder. load zeroes the record first and returns 1 when 8 bytes with the right
// magic were read; save writes the 8 bytes (creating the folder) and returns 1 when all were written.
int upd_settings_load(void);
int upd_settings_save(void);
// Today's UTC day number: 100-ns intervals since 1601 divided by those of one day, low 32 bits.
uint32_t upd_today(void);
uint32_t upd_day_number(const FILETIME &utc);

// The value of key in the zero-terminated script, copied into out (UPD_VALUE_CHARS bytes): the bytes after
// the first "key=" up to CR, LF or the end, at most 259. Returns out, or null (out empty) when absent.
char *upd_script_value(const char *key, const char *script, char *out);
// The C library's atof and atoi in the "C" locale, on the grammar they accept.
double upd_parse_number(const char *text);
int upd_parse_int(const char *text);
// Looks up the five keys of the script into info (beta, file and info converted); returns how many of them
// were missing. download_chosen is left alone.
int upd_script_parse(const char *script, upd_script_info *info);
// 1 when the published version is strictly above the own one.
int upd_is_newer(double published);
