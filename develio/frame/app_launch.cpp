// Starting the suite's siblings and the update checker: looked for in Develio's folder only.
#include "app_launch.h"

#include <shellapi.h>
#include <wchar.h>

#include "app_state.h"
#include "path_util.h"
#include "util_help.h"
#include "util_modal.h"
#include "xlat_ui.h"

// "Could not ... \"name\"": the sibling names are short constants, so a cut never happens in practice,
// and the name is cut rather than the text overrun.
static void app_launch_text(wchar_t *out, size_t cap, const wchar_t *what, const wchar_t *name)
{
    _snwprintf(out, cap - 1, L"Could not %s \"%s\"", what, name);
    out[cap - 1] = 0;
}

int app_run_sibling(const wchar_t *name, const wchar_t *parameters)
{
    wchar_t found[FILE_PATH_CHARS], text[FILE_PATH_CHARS + 32];
    if (!util_find_in_folder(app_program_folder, name, found, FILE_PATH_CHARS)) {
        app_launch_text(text, sizeof text / sizeof *text, L"locate", name);
        xlat_message_box(app_main_window, MB_ICONERROR, L"Missing File", text);
        return 0;
    }
    if ((INT_PTR)ShellExecuteW(app_main_window, L"open", found, parameters, nullptr, SW_SHOW) > 32)
        return 1;
    app_launch_text(text, sizeof text / sizeof *text, L"run", name);
    xlat_message_box(app_main_window, MB_ICONERROR, L"Application Error", text);
    return 0;
}

int update_launch_checker(HWND owner)
{
    // The program's folder as start-up found it from the module path.
    const wchar_t *folder = app_program_folder;
    if (!folder[0])
        return 0;
    // These two boxes stand as they are, untranslated: the checker is the suite's, not this program's.
    wchar_t found[FILE_PATH_CHARS];
    if (!util_find_in_folder(folder, L"Version.exe", found, FILE_PATH_CHARS)) {
        wnd_message_box(owner, L"Could not locate \"Version.exe\"", L"Missing File", MB_ICONERROR);
        return 0;
    }
    if ((INT_PTR)ShellExecuteW(owner, L"open", found, L"", nullptr, SW_SHOW) > 32)
        return 1;
    wnd_message_box(owner, L"Could not run \"Version.exe\"", L"Application Error", MB_ICONERROR);
    return 0;
}
