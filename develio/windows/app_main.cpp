// Develio's start-up, message loop and shut-down.
#include "app_main.h"

#include <commctrl.h>
#include <objbase.h>
#include <shlobj.h>
#include <string.h>

#include "adj_curves_ctrl.h"
#include "app_launch.h"
#include "app_report.h"
#include "app_settings.h"
#include "app_state.h"
#include "app_windows.h"
#include "cmdline.h"
#include "develio_res.h"
#include "doc_open.h"
#include "fault_guard.h"
#include "file_util.h"
#include "meta_block.h"
#include "path_util.h"
#include "rst_core.h"
#include "util_window.h"
#include "view_geometry.h"
#include "view_paint.h"
#include "view_state.h"
#include "wnd_guard.h"
#include "xlat_table.h"

// Creates folder and its missing parents: file_make_dirs never creates the last component of
// what it is given, so it is handed the folder joined with "*".
static void app_make_folder(const wchar_t *folder)
{
    wchar_t probe[FILE_PATH_CHARS];
    wcscpy(probe, folder);
    path_join(probe, L"*");
    if (probe[0])
        file_make_dirs(probe);
}

// The program's folders: its own, Plugins beside it, and the settings folder. False ends the program.
static bool app_init_folders(HINSTANCE instance)
{
    app_instance = instance;
    DWORD n = GetModuleFileNameW(nullptr, app_exe_path, FILE_PATH_CHARS);
    if (n == 0 || n >= FILE_PATH_CHARS) // a cut path would name another folder
        return false;
    if (!path_dirname(app_exe_path, app_program_folder))
        return false;
    wcscpy(app_plugins_folder, app_program_folder);
    path_join(app_plugins_folder, L"Plugins");
    if (app_plugins_folder[0])
        app_make_folder(app_plugins_folder);
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, app_settings_folder)))
        return false;
    path_join(app_settings_folder, L"Kaldris Draw KDS\\Develio");
    if (app_settings_folder[0])
        app_make_folder(app_settings_folder);
    return true;
}

// Leaves the program in a usable state after a handler was abandoned half-way: a modal loop or
// drag that set these up will never undo them now. A fault caught inside one window procedure
// (loop_left false) leaves any modal loop around it running, and the main window disabled under
// its dialog.
static void app_recover_after_fault(HWND window, UINT message, bool loop_left)
{
    if (loop_left && app_main_window && IsWindow(app_main_window))
        EnableWindow(app_main_window, TRUE);
    ReleaseCapture();
    EndMenu();
    // A paint handler that faults would fault again at once for the same still-invalid region.
    if (message == WM_PAINT && window && IsWindow(window))
        ValidateRect(window, nullptr);
}

static void app_dispatch_body(void *arg)
{
    MSG *msg = static_cast<MSG *>(arg);
    TranslateMessage(msg);
    DispatchMessageW(msg);
}

static void app_store_fault(const fault_info *info)
{
    memset(&app_exception_record, 0, sizeof app_exception_record);
    app_exception_record.ExceptionCode = info->code;
    app_exception_record.ExceptionFlags = info->flags;
    app_exception_record.ExceptionAddress = info->address;
    if (info->code == EXCEPTION_ACCESS_VIOLATION || info->code == EXCEPTION_IN_PAGE_ERROR) {
        app_exception_record.NumberParameters = 2;
        app_exception_record.ExceptionInformation[0] = info->access_kind;
        app_exception_record.ExceptionInformation[1] = info->access_address;
    }
}

static void app_report_body(void *)
{
    app_report_exception();
}

// True while a report is on screen: its own modal loop dispatches messages too, and a fault met
// there is tidied up without opening a second report.
static bool app_reporting = false;

// Reports a caught fault; false when it cannot be continued (the program then ends). A fault in
// the report itself ends that report.
static bool app_handle_fault(const fault_info *info, HWND window, UINT message, bool loop_left = true)
{
    app_recover_after_fault(window, message, loop_left);
    if (!app_reporting) {
        app_store_fault(info);
        app_reporting = true;
        fault_info report_fault;
        if (!fault_call_guarded(app_report_body, nullptr, &report_fault))
            app_recover_after_fault(window, message, loop_left);
        app_reporting = false;
    }
    return (info->flags & EXCEPTION_NONCONTINUABLE) == 0;
}

// The fault handler of every guarded window procedure: a fault that cannot be continued ends the
// message loop once its report is closed, and the program shuts down as after a close.
void app_window_fault(const fault_info *info, HWND window, UINT message)
{
    if (!app_handle_fault(info, window, message, false))
        PostQuitMessage(0);
}

// Every message is dispatched under the fault guard too, for the windows that are not the
// program's own (their procedures carry their own guard). A fault is reported and the loop goes
// on, unless the fault cannot be continued: then the program ends once the report is closed.
// Returns false in that case.
static bool app_message_loop()
{
    MSG msg;
    for (;;) {
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1)
            return true;
        fault_info info;
        if (!fault_call_guarded(app_dispatch_body, &msg, &info) && !app_handle_fault(&info, msg.hwnd, msg.message))
            return false;
    }
}

// The end of start-up: one pass of the pump, the command-line file, a full repaint.
static void app_open_command_line(void *arg)
{
    const wchar_t *command_line = static_cast<const wchar_t *>(arg);
    util_pump_messages();
    wchar_t path[FILE_PATH_CHARS], switches[FILE_PATH_CHARS];
    if (cmdline_split(command_line, path, switches) && path[0])
        doc_open_file(path);
    view_paint(nullptr, true);
}

// The steps of shut-down, run under the guard: a fault in one is reported and the process still ends.
static void app_shut_down_body(void *)
{
    cfg_save_settings();
    xlat_unload();
    if (view_state.markup_block) {
        GlobalFree(view_state.markup_block);
        view_state.markup_block = nullptr;
    }
    app_delete_fonts();
    rst_shutdown();
}

// Shut-down, also after a fault that could not be continued: the switches are still saved.
static void app_shut_down(HRESULT com)
{
    fault_info info;
    if (!fault_call_guarded(app_shut_down_body, nullptr, &info))
        app_handle_fault(&info, nullptr, 0);
    if (SUCCEEDED(com))
        CoUninitialize();
}

// Start-up from the settings to the framework windows, run under the guard (a hostile language
// file is read here). *created tells whether the main window exists.
static void app_start_body(void *created)
{
    cfg_load_settings();
    rst_init();
    xlat_load();
    app_create_fonts();
    *static_cast<bool *>(created) = app_create_windows() != 0;
}

int app_winmain(HINSTANCE instance, const wchar_t *command_line)
{
    // Programs and DLLs are never picked up from the current folder.
    SetDllDirectoryW(L"");
    SetSearchPathMode(BASE_SEARCH_PATH_ENABLE_SAFE_SEARCHMODE | BASE_SEARCH_PATH_PERMANENT);
    if (!app_init_folders(instance))
        return 0;
    HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    wnd_fault_handler = app_window_fault;

    bool created = false;
    fault_info info;
    if (!fault_call_guarded(app_start_body, &created, &info)) {
        app_handle_fault(&info, nullptr, 0);
        created = false;
    }
    if (!created) {
        if (SUCCEEDED(com))
            CoUninitialize();
        return 0;
    }
    view_init_state();
    adj_curves_register();
    InitCommonControls();
    // The first pump, the command-line file and the first paint already run window handlers
    // and the decoder: they are guarded like the loop, so a bad file cannot take the program down.
    if (!fault_call_guarded(app_open_command_line, const_cast<wchar_t *>(command_line), &info) &&
        !app_handle_fault(&info, nullptr, 0)) {
        app_shut_down(com);
        return 0;
    }
    PostMessageW(app_main_window, WM_COMMAND, CMD_CAMERA_SETUP, 0);
    PostMessageW(app_main_window, WM_COMMAND, CMD_CURVES, 0);
    update_launch_checker(app_main_window);

    app_message_loop();
    app_shut_down(com);
    return 0;
}
