// Develio's program-wide records: instance and window handles, folders, user-interface switches,
// fonts, and the last fault the message loop caught.
#pragma once
#include <windows.h>
#include <stdint.h>

#include "util_window.h" // app_main_window, app_workspace_window

#include "file_util.h" // FILE_PATH_CHARS

extern HINSTANCE app_instance;
extern HWND app_status_window;
extern HWND app_camsetup_window;  // 0 while closed
extern HWND app_markup_window;    // 0 while closed
extern HWND app_curves_window;    // 0 while closed
extern HWND app_sharpness_window; // 0 while closed
extern HWND app_bubble_window;    // 0 until first used

extern wchar_t app_exe_path[FILE_PATH_CHARS];
extern wchar_t app_program_folder[FILE_PATH_CHARS];
extern wchar_t app_plugins_folder[FILE_PATH_CHARS];
extern wchar_t app_settings_folder[FILE_PATH_CHARS];

// The three user-interface switches. settings.bin holds them as 7 bytes: the version word
// (little-endian, 0x00010001) and one byte per switch in this order.
enum : uint32_t { APP_SETTINGS_VERSION = 0x00010001 };
struct app_settings_record {
    uint32_t version;
    uint8_t transparency_off; // non-zero: tool windows stay at full opacity
    uint8_t show_pixels;      // non-zero: single pixels shown when zoomed in
    uint8_t effects_off;      // non-zero: no click effect, zoom changes without animation
};
extern app_settings_record app_settings;

extern HFONT ui_font_title;
extern HFONT ui_font_text;
extern HFONT ui_font_body;
extern HCURSOR app_cursor;

// The record of the last fault caught around message dispatch; read by the fault report.
extern EXCEPTION_RECORD app_exception_record;
