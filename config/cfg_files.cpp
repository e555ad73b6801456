// Files of Config's plug-in and language dialogs: a plain name joined to a folder, the folder's list,
// a dropped file and a picked one; and whether an open file lies where its path says.
#include "cfg_files.h"

#include <shellapi.h>

#include <string.h>
#include <wchar.h>

#include "cfg_state.h"
#include "file_util.h"
#include "util_modal.h"
#include "util_text.h"

bool cfg_join_name(const wchar_t *folder, const wchar_t *name, wchar_t *out)
{
    // An empty folder would leave a bare name, a file of whatever folder is current.
    if (!folder[0] || !name[0] || wcscmp(name, L".") == 0 || wcscmp(name, L"..") == 0 || wcspbrk(name, L"\\/:"))
        return false;
    size_t a = wcslen(folder), b = wcslen(name);
    bool sep = a > 0 && folder[a - 1] != L'\\';
    if (a + (sep ? 1 : 0) + b >= FILE_PATH_CHARS)
        return false;
    wcscpy(out, folder);
    if (sep)
        wcscat(out, L"\\");
    wcscat(out, name);
    return true;
}

int cfg_list_files(HWND list, const wchar_t *folder, const wchar_t *ext)
{
    wchar_t pattern[FILE_PATH_CHARS], star[16] = L"*";
    if (wcslen(ext) + 2 > sizeof star / sizeof *star)
        return 0;
    wcscat(star, ext);
    if (!cfg_join_name(folder, star, pattern))
        return 0;
    int added = 0;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(pattern, &found);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    do {
        const wchar_t *dot = wcsrchr(found.cFileName, L'.');
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !dot || !text_equal_nocase(dot, ext))
            continue;
        SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)found.cFileName);
        ++added;
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return added;
}

bool cfg_dropped_file(HDROP drop, wchar_t *out)
{
    out[0] = 0;
    UINT need = DragQueryFileW(drop, 0, nullptr, 0);
    bool ok = need > 0 && need < FILE_PATH_CHARS && DragQueryFileW(drop, 0, out, FILE_PATH_CHARS) == need;
    DragFinish(drop);
    if (!ok)
        out[0] = 0;
    if (need >= FILE_PATH_CHARS)
        MessageBeep(MB_ICONWARNING); // as an installation refuses a path too long to use
    return ok;
}

bool cfg_pick_file(HWND dialog, const wchar_t *filter, const wchar_t *title, const wchar_t *ext, wchar_t *out,
                   DWORD chars)
{
    out[0] = 0;
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400W;
    ofn.hwndOwner = dialog;
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = out;
    ofn.nMaxFile = chars;
    ofn.lpstrTitle = title;
    ofn.lpstrDefExt = ext;
    ofn.Flags = OFN_FILEMUSTEXIST;
    return wnd_open_file_dialog(&ofn) != FALSE;
}
