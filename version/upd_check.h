// Version's update check: its settings file, the update definition script and the run itself.
#pragma once
#include <windows.h>
#include <stdint.h>
#include "file_util.h" // FILE_PATH_CHARS
#include "upd_script.h"

// Bytes that the one read of the update definition script may deliver.
enum { UPD_SCRIPT_BYTES = 65536 };
// Style of every message box of Version.
enum { UPD_BOX_STYLE = MB_OK | MB_SYSTEMMODAL | MB_TOPMOST };
// The value of upd_settings.magic that makes the file count.
enum : uint32_t { UPD_SETTINGS_MAGIC = 203210 };

// settings.bin in the data folder: 8 bytes, little-endian, written and read byte by byte.
struct upd_settings {
    uint32_t magic;
    uint32_t last_check_day; // day number (upd_today) of the last check that parsed a whole script
};

extern upd_settings upd_settings_data;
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
