// Config's help launcher. Config runs elevated, so it starts only the help program of the Windows
// folder, on the help file of its own folder, and never hands a data file to the shell.
#include "cfg_help.h"

#include <stdio.h>
#include <string.h>

#include "cfg_state.h"
#include "file_util.h"
#include "path_util.h"
#include "xlat_ui.h"

enum { HELP_COMMAND_CHARS = 2 * CFG_PATH_CHARS + 64 };

int help_tech_page_param(const wchar_t *chm_path, wchar_t *out, size_t out_chars)
{
    int n = swprintf(out, out_chars, L"%ls::/%ls", chm_path, L"tech_pvx.htm");
    if (n < 0 || (size_t)n >= out_chars) {
        out[0] = 0;
        return 0;
    }
    return 1;
}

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
    wchar_t chm[CFG_PATH_CHARS], hh[CFG_PATH_CHARS];
    wcscpy(chm, cfg_folder);
    path_join(chm, L"Help.chm");
    if (!chm[0] || !file_exists(chm)) {
        xlat_message_box(owner, MB_ICONERROR, L"File not found!!", L"Kaldris Draw KDS could not find \"Help.chm\"");
        return 0;
    }
    UINT n = GetWindowsDirectoryW(hh, CFG_PATH_CHARS);
    if (n == 0 || n >= CFG_PATH_CHARS)
        hh[0] = 0;
    else
        path_join(hh, L"hh.exe");
    if (!hh[0] || !file_exists(hh)) {
        // Without the help program the file would have to go to whatever the shell associates with it,
        // which this elevated program does not do: the user is told and opens it by hand.
        xlat_message_box(owner, MB_ICONINFORMATION, L"HTML Help not found!!",
                         L"Kaldris Draw KDS could not find \"hh.exe\". Help will not be interactive.");
        return 0;
    }
    // The help program takes the whole rest of its command line as the page to show, blanks included.
    wchar_t param[HELP_COMMAND_CHARS];
    if (!help_tech_page_param(chm, param, HELP_COMMAND_CHARS)) {
        xlat_message_box(owner, MB_ICONERROR, L"HTML Help Error!!", L"Kaldris Draw KDS could not load Help.");
        return 0;
    }
    if (!help_start(hh, param)) {
        xlat_message_box(owner, MB_ICONERROR, L"HTML Help Error!!", L"Kaldris Draw KDS could not load Help.");
        return 0;
    }
    return 1;
}
