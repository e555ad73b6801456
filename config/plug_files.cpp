// Installing and uninstalling a plug-in's files: the DLL and its companions of exactly the same base name.
#include "plug_info.h"

#include <shellapi.h>

#include <string.h>
#include <wchar.h>

#include "cfg_state.h"
#include "file_util.h"
#include "path_util.h"
#include "util_modal.h"

bool plug_same_base_name(const wchar_t *name, const wchar_t *stem, size_t stem_len)
{
    const wchar_t *dot = wcsrchr(name, L'.');
    const size_t len = dot ? (size_t)(dot - name) : wcslen(name);
    return len == stem_len && len > 0 && CompareStringOrdinal(name, (int)len, stem, (int)stem_len, TRUE) == CSTR_EQUAL;
}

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
    wchar_t pattern[CFG_PATH_CHARS], star[16] = L"*";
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
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !dot || _wcsicmp(dot, ext) != 0)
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
    bool ok = need > 0 && need < CFG_PATH_CHARS && DragQueryFileW(drop, 0, out, CFG_PATH_CHARS) == need;
    DragFinish(drop);
    if (!ok)
        out[0] = 0;
    if (need >= CFG_PATH_CHARS)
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

typedef void (*plug_file_action)(const wchar_t *found_path, const wchar_t *found_name, void *arg);

// Calls action for every plain file of folder whose base name is exactly stem; returns how many there were.
// The folder is listed whole and matched here: a wildcard pattern would also take "stem.x.dll" and match
// short names.
static int plug_for_each_companion(const wchar_t *folder, const wchar_t *stem, size_t stem_len, plug_file_action action,
                                   void *arg)
{
    wchar_t pattern[FILE_PATH_CHARS];
    if (!cfg_join_name(folder, L"*", pattern))
        return 0;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(pattern, &found);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    int count = 0;
    do {
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
            continue;
        wchar_t path[FILE_PATH_CHARS];
        if (!plug_same_base_name(found.cFileName, stem, stem_len) || !cfg_join_name(folder, found.cFileName, path))
            continue;
        ++count;
        action(path, found.cFileName, arg);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return count;
}

static size_t plug_stem_len(const wchar_t *name)
{
    const wchar_t *dot = wcsrchr(name, L'.');
    return dot ? (size_t)(dot - name) : wcslen(name);
}

static void plug_copy_into(const wchar_t *path, const wchar_t *name, void *arg)
{
    wchar_t target[FILE_PATH_CHARS];
    if (cfg_join_name(static_cast<const wchar_t *>(arg), name, target))
        CopyFileW(path, target, FALSE);
}

plug_install_result plug_install_file(const wchar_t *path, const wchar_t *folder)
{
    wchar_t source[FILE_PATH_CHARS];
    if (!path || wcslen(path) >= FILE_PATH_CHARS)
        return PLUG_INSTALL_NOTHING;
    wcscpy(source, path);
    if (!file_follow_shortcut(source))
        return PLUG_INSTALL_NOTHING;
    if (!plug_file_entry_points(source))
        return PLUG_INSTALL_INVALID;
    const wchar_t *name = path_filename(source);
    if (wcslen(name) > PLUG_NAME_MAX)
        return PLUG_INSTALL_TOO_LONG;
    wchar_t source_folder[FILE_PATH_CHARS];
    wcscpy(source_folder, source);
    if (!path_dirname(source_folder, nullptr) || !source_folder[0])
        return PLUG_INSTALL_NOTHING;
    int copied = plug_for_each_companion(source_folder, name, plug_stem_len(name), plug_copy_into,
                                         const_cast<wchar_t *>(folder));
    return copied ? PLUG_INSTALL_DONE : PLUG_INSTALL_NOTHING;
}

static void plug_delete_found(const wchar_t *path, const wchar_t *, void *)
{
    DeleteFileW(path);
}

int plug_uninstall(const wchar_t *name, const wchar_t *folder)
{
    if (!name || !name[0] || wcspbrk(name, L"\\/:*?\"<>|"))
        return 0;
    return plug_for_each_companion(folder, name, plug_stem_len(name), plug_delete_found, nullptr);
}
