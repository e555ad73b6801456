// Config's help launcher. Config runs elevated, so it starts only the help program of the Windows
// folder, on the help file of its own folder, and never hands a data file to the shell.
#include "cfg_help.h"

#include <stdio.h>

#include "cfg_state.h"
#include "util_help.h"
#include "xlat_ui.h"

enum { HELP_PARAM_CHARS = UTIL_HELP_PATH_CHARS + 32, HELP_COMMAND_CHARS = UTIL_HELP_PATH_CHARS + HELP_PARAM_CHARS + 8 };

// Starts program with the command line: the program in quotes, a blank, param. Does not wait for it.
static bool help_start(const wchar_t *program, const wchar_t *param)
{
    wchar_t command[HELP_COMMAND_CHARS];
    int n = swprintf(command, HELP_COMMAND_CHARS, L"\"%ls\" %ls", program, param);
    if (n < 0 || n >= HELP_COMMAND_CHARS)
        return false;
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWMAXIMIZED;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(program, command, nullptr, nullptr, FALSE, 0, nullptr, cfg_folder, &si, &pi))
        return false;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
}

int help_open_tech_page(HWND owner)
{
    wchar_t chm[UTIL_HELP_PATH_CHARS], viewer_folder[FILE_PATH_CHARS], viewer[UTIL_HELP_PATH_CHARS];
    if (!util_find_in_folder(cfg_folder, L"Help.chm", chm, UTIL_HELP_PATH_CHARS)) {
        xlat_message_box(owner, MB_ICONERROR, L"File not found!!", L"Kaldris Draw KDS could not find \"Help.chm\"");
        return 0;
    }
    UINT n = util_help_viewer.folder(viewer_folder, FILE_PATH_CHARS);
    if (n == 0 || n >= FILE_PATH_CHARS ||
        !util_find_in_folder(viewer_folder, L"hh.exe", viewer, UTIL_HELP_PATH_CHARS)) {
        // Without the help program the file would go to whatever the shell associates with it, which this
        // elevated program does not do: the user is told and opens it by hand.
        xlat_message_box(owner, MB_ICONINFORMATION, L"HTML Help not found!!",
                         L"Kaldris Draw KDS could not find \"hh.exe\". Help will not be interactive.");
        return 0;
    }
    // The help program takes the whole rest of its command line as the page to show, blanks included.
    wchar_t param[HELP_PARAM_CHARS];
    if (!util_help_parameters(chm, L"tech_pvx.htm", param, HELP_PARAM_CHARS) || !help_start(viewer, param)) {
        xlat_message_box(owner, MB_ICONERROR, L"HTML Help Error!!", L"Kaldris Draw KDS could not load Help.");
        return 0;
    }
    return 1;
}
