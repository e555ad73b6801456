// Config's start-up: its folders, the access grant, the one command of the command line, the answer.
#include "cfg_main.h"

#include <commctrl.h>
#include <shlobj.h>
#include <string.h>

#include "assoc.h"
#include "cfg_access.h"
#include "cfg_dialogs.h"
#include "cfg_guard.h"
#include "cfg_plugin_delete.h"
#include "cfg_result.h"
#include "cfg_state.h"
#include "cfg_switches.h"
#include "config_res.h"
#include "fault_guard.h"
#include "path_util.h"
#include "reg_util.h"
#include "util_sysproc.h"
#include "wnd_guard.h"
#include "xlat_table.h"

// Config's folders: its own, the plug-ins folder beside it and the suite's shared data folder.
static bool cfg_init_folders(HINSTANCE instance)
{
    cfg_instance = instance;
    cfg_folder[0] = cfg_plugins_folder[0] = cfg_data_folder[0] = 0;
    DWORD n = GetModuleFileNameW(nullptr, cfg_folder, FILE_PATH_CHARS);
    if (n == 0 || n >= FILE_PATH_CHARS) { // a cut path would name another folder
        cfg_folder[0] = 0;
        return false;
    }
    if (!path_dirname(cfg_folder, nullptr)) {
        cfg_folder[0] = 0;
        return false;
    }
    wcscpy(cfg_plugins_folder, cfg_folder);
    path_join(cfg_plugins_folder, L"Plugins");
    if (cfg_plugins_folder[0])
        cfg_make_folder(cfg_plugins_folder);
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, cfg_data_folder))) {
        cfg_data_folder[0] = 0;
        return false;
    }
    path_join(cfg_data_folder, L"Kaldris Draw KDS");
    if (cfg_data_folder[0])
        cfg_make_folder(cfg_data_folder);
    return true;
}

static void cfg_set_path_value()
{
    reg_set_class_string(cfg_folder, nullptr, L"KaldrisDrawKDS.Path");
}

static void cfg_set_result(const wchar_t *text)
{
    wcscpy(cfg_result_text, text);
}

int cfg_run_command(HINSTANCE instance, const wchar_t *cmdline)
{
    if (!cmdline)
        cmdline = L"";
    if (!cfg_init_folders(instance))
        return 0;
    cfg_grant_data_access();

    cfg_result_text[0] = 0;
    if (cfg_read_tag(cmdline, cfg_caller_tag))
        cfg_set_result(CFG_RESULT_BLANK);

    cfg_command cmd = cfg_pick_command(cmdline);
    switch (cmd.action) {
    case CFG_ACT_MAIN_DIALOG:
        DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_CFG_MAIN), nullptr, wnd_guarded_dialog<cfg_main_dialog_proc>, 0);
        break;
    case CFG_ACT_PLUGINS:
        DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_PLUGINS), nullptr, wnd_guarded_dialog<plug_dialog_proc>, 0);
        break;
    case CFG_ACT_FILETYPES:
        cfg_set_path_value();
        DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_ASSOC), nullptr, wnd_guarded_dialog<assoc_dialog_proc>,
                        cmd.dialog_param);
        cfg_notify_shell();
        break;
    case CFG_ACT_CLEAR_ASSOC:
        assoc_unregister_all();
        cfg_notify_shell();
        break;
    case CFG_ACT_LANGUAGE:
        DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_LANGUAGE), nullptr, wnd_guarded_dialog<lang_dialog_proc>, 0);
        break;
    case CFG_ACT_FIRST_RUN:
        cfg_set_path_value();
        cfg_grant_data_access();
        break;
    case CFG_ACT_DELETE_PLUGIN:
        if (!plug_delete_files(cmd.after)) {
            cfg_set_result(CFG_RESULT_FAILED);
            return 0;
        }
        break;
    case CFG_ACT_NONE:
        cfg_set_result(CFG_RESULT_FAILED);
        return 0;
    }
    cfg_set_result(CFG_RESULT_SUCCESS);
    return 0;
}

struct cfg_run_args {
    HINSTANCE instance;
    const wchar_t *cmdline;
};

static void cfg_run_guarded(void *arg)
{
    cfg_run_args *a = static_cast<cfg_run_args *>(arg);
    cfg_run_command(a->instance, a->cmdline);
}

// Libraries that Config or a plug-in asks for by name come from the system folders and Config's own folder
// only, never from the current folder or the search path.
static void cfg_restrict_dll_search()
{
    typedef BOOL(WINAPI * set_default_dirs_fn)(DWORD);
    const DWORD search_default_dirs = 0x00001000; // LOAD_LIBRARY_SEARCH_DEFAULT_DIRS
    auto set_dirs = util_system_fn<set_default_dirs_fn>(L"kernel32.dll", "SetDefaultDllDirectories");
    if (set_dirs)
        set_dirs(search_default_dirs);
    SetDllDirectoryW(L"");
}

int cfg_win_main(HINSTANCE instance, const wchar_t *cmdline)
{
    cfg_restrict_dll_search();
    wnd_fault_handler = cfg_dialog_fault;
    xlat_load();
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    int code = 0;
    cfg_run_args args = {instance, cmdline};
    cfg_fault_caught = 0;
    // A fault inside a dialog ended that dialog under its own guard; the command then went on to its
    // end, but its answer is a failure all the same.
    if (!fault_call_guarded(cfg_run_guarded, &args, nullptr) || cfg_fault_caught) {
        cfg_set_result(CFG_RESULT_FAILED);
        code = CFG_EXIT_FAULT;
    }
    if (cfg_write_result_file())
        code = 0;
    xlat_unload();
    return code;
}
