// Installing and uninstalling a plug-in's files: the DLL and its companions of exactly the same base name.
#include "plug_info.h"

#include <string.h>
#include <wchar.h>

#include "cfg_files.h"
#include "cfg_state.h"
#include "file_util.h"
#include "path_util.h"
#include "util_text.h"

static size_t plug_stem_len(const wchar_t *name)
{
    const wchar_t *dot = wcsrchr(name, L'.');
    return dot ? (size_t)(dot - name) : wcslen(name);
}

bool plug_same_base_name(const wchar_t *name, const wchar_t *stem, size_t stem_len)
{
    const size_t len = plug_stem_len(name);
    return len == stem_len && len > 0 && text_equal_nocase_n(name, stem, len);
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

struct plug_copy_job {
    const wchar_t *folder;   // the plug-ins folder
    const wchar_t *dll_name; // the chosen DLL's name part
    bool dll_copied;
};

static void plug_copy_into(const wchar_t *path, const wchar_t *name, void *arg)
{
    plug_copy_job *job = static_cast<plug_copy_job *>(arg);
    wchar_t target[FILE_PATH_CHARS];
    if (!cfg_join_name(job->folder, name, target))
        return;
    // A file offered from the plug-ins folder itself is already in place.
    bool in_place = text_equal_nocase(path, target);
    if ((in_place || CopyFileW(path, target, FALSE)) && text_equal_nocase(name, job->dll_name))
        job->dll_copied = true;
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
    // Installed means the DLL itself was copied: companions alone (the DLL a link the walk passes
    // over, or a copy that failed) are no installed plug-in.
    plug_copy_job job = {folder, name, false};
    plug_for_each_companion(source_folder, name, plug_stem_len(name), plug_copy_into, &job);
    return job.dll_copied ? PLUG_INSTALL_DONE : PLUG_INSTALL_NOTHING;
}

// Deletes one file of a plug-in. A DLL still mapped by a plug-in call that never returned cannot be deleted
// while Config runs, but it can be renamed on its own volume: it is given a unique name beside it, and that
// name is booked for deletion when the system next starts. Its own name is then free at once, so that a
// plug-in installed there again is not deleted at that start.
static void plug_delete_found(const wchar_t *path, const wchar_t *, void *arg)
{
    plug_removal *removal = static_cast<plug_removal *>(arg);
    if (DeleteFileW(path) || GetLastError() == ERROR_FILE_NOT_FOUND) {
        ++removal->deleted;
        return;
    }
    wchar_t folder[FILE_PATH_CHARS], moved[MAX_PATH];
    wcscpy(folder, path);
    // GetTempFileNameW makes the unique name as an empty file; the move replaces it.
    if (path_dirname(folder, nullptr) && folder[0] && wcslen(folder) < MAX_PATH - 14 &&
        GetTempFileNameW(folder, PLUG_SET_ASIDE_PREFIX, 0, moved)) {
        if (MoveFileExW(path, moved, MOVEFILE_REPLACE_EXISTING)) {
            MoveFileExW(moved, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
            ++removal->set_aside;
            return;
        }
        DeleteFileW(moved);
    }
    ++removal->left;
}

int plug_uninstall(const wchar_t *name, const wchar_t *folder, plug_removal *out)
{
    plug_removal removal = {};
    if (out)
        *out = removal;
    if (!name || !name[0] || wcspbrk(name, L"\\/:*?\"<>|"))
        return 0;
    const int found = plug_for_each_companion(folder, name, plug_stem_len(name), plug_delete_found, &removal);
    if (out)
        *out = removal;
    return found;
}
