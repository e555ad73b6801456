// Finding a program in one folder, and opening the compiled help: programs and the help file are taken
// only from folders the suite chose, never from the current folder, where a planted file would run.
#include "util_help.h"

#include <shellapi.h>
#include <wchar.h>

#include "file_util.h"
#include "xlat_ui.h"

const util_help_viewer_calls util_help_viewer_system = {GetSystemWindowsDirectoryW};
util_help_viewer_calls util_help_viewer = util_help_viewer_system;

int util_find_in_folder(const wchar_t *folder, const wchar_t *name, wchar_t *out, DWORD out_chars)
{
    if (!folder || !folder[0] || !name || !name[0] || out_chars == 0)
        return 0;
    wchar_t *file_part = nullptr;
    DWORD n = SearchPathW(folder, name, nullptr, out_chars, out, &file_part);
    if (n == 0 || n >= out_chars) {
        out[0] = 0;
        return 0;
    }
    return 1;
}

int util_help_parameters(const wchar_t *chm_path, const wchar_t *page, wchar_t *out, size_t out_chars)
{
    if (out_chars == 0)
        return 0;
    out[0] = 0;
    const size_t a = wcslen(chm_path), b = wcslen(page), sep = 3;
    if (a + sep + b + 1 > out_chars)
        return 0;
    wmemcpy(out, chm_path, a);
    wmemcpy(out + a, L"::/", sep);
    wmemcpy(out + a + sep, page, b);
    out[a + sep + b] = 0;
    return 1;
}

int util_open_help(const wchar_t *chm_folder, const wchar_t *page, HWND owner)
{
    wchar_t chm[UTIL_HELP_PATH_CHARS], viewer_folder[FILE_PATH_CHARS], viewer[UTIL_HELP_PATH_CHARS];
    if (!util_find_in_folder(chm_folder, L"Help.chm", chm, UTIL_HELP_PATH_CHARS)) {
        xlat_message_box(owner, MB_ICONERROR, L"File not found!!", L"Kaldris Draw KDS could not find \"Help.chm\"");
        return 0;
    }
    UINT vn = util_help_viewer.folder(viewer_folder, FILE_PATH_CHARS);
    bool have_viewer =
        vn > 0 && vn < FILE_PATH_CHARS && util_find_in_folder(viewer_folder, L"hh.exe", viewer, UTIL_HELP_PATH_CHARS);
    INT_PTR started = 0;
    if (have_viewer) {
        // Help.chm's path (255) + "::/" + a page name of the table.
        wchar_t parameters[UTIL_HELP_PATH_CHARS + 128];
        if (util_help_parameters(chm, page, parameters, sizeof parameters / sizeof *parameters))
            started =
                (INT_PTR)ShellExecuteW(GetDesktopWindow(), L"open", viewer, parameters, nullptr, SW_SHOWMAXIMIZED);
    } else {
        xlat_message_box(owner, MB_ICONINFORMATION, L"HTML Help not found!!",
                         L"Kaldris Draw KDS could not find \"hh.exe\". Help will not be interactive.");
        started = (INT_PTR)ShellExecuteW(GetDesktopWindow(), L"open", chm, nullptr, nullptr, SW_SHOWMAXIMIZED);
    }
    if (started > 32)
        return 1;
    xlat_message_box(owner, MB_ICONERROR, L"HTML Help Error!!", L"Kaldris Draw KDS could not load Help.");
    return 0;
}
