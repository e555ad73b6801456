// Storage of Develio's program-wide records.
#include "app_state.h"

HINSTANCE app_instance;
HWND app_status_window;
HWND app_camsetup_window;
HWND app_markup_window;
HWND app_curves_window;
HWND app_sharpness_window;
HWND app_bubble_window;

wchar_t app_exe_path[FILE_PATH_CHARS];
wchar_t app_program_folder[FILE_PATH_CHARS];
wchar_t app_plugins_folder[FILE_PATH_CHARS];
wchar_t app_settings_folder[FILE_PATH_CHARS];

app_settings_record app_settings;

HFONT ui_font_title;
HFONT ui_font_text;
HFONT ui_font_body;
HCURSOR app_cursor;

EXCEPTION_RECORD app_exception_record;
