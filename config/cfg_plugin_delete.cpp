// "/delete_plugin". The path comes from another program's command line and Config runs elevated, so
// only a DLL lying directly in Config's own plug-ins folder is ever deleted.
#include "cfg_plugin_delete.h"

#include <string.h>
#include <wchar.h>

#include "cfg_files.h"
#include "cfg_state.h"
#include "cfg_switches.h"
#include "file_safe.h"
#include "file_util.h"
#include "path_util.h"
#include "util_text.h"

int plug_delete_path_ok(const wchar_t *given, const wchar_t *plugins_folder, wchar_t *out)
{
    out[0] = 0;
    if (!given || !given[0] || wcslen(given) >= FILE_PATH_CHARS)
        return 0;
    wchar_t full[FILE_PATH_CHARS], folder[FILE_PATH_CHARS];
    DWORD n = GetFullPathNameW(given, FILE_PATH_CHARS, full, nullptr);
    if (n == 0 || n >= FILE_PATH_CHARS)
        return 0;
    n = GetFullPathNameW(plugins_folder, FILE_PATH_CHARS, folder, nullptr);
    if (n == 0 || n >= FILE_PATH_CHARS)
        return 0;

    if (!file_path_inside(full, folder))
        return 0;
    const wchar_t *name = path_filename(full);
    size_t name_len = wcslen(name);
    if (name_len <= 4 || !text_equal_nocase(name + name_len - 4, L".dll"))
        return 0;
    if (wcspbrk(name, L":*?\"<>|"))
        return 0;
    // A missing DLL is no refusal (its companions may still be there); a link or a folder is.
    HANDLE file = file_open_for_delete(full);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
            return 0;
    } else {
        // A hard link is only one more name of the file: removing it deletes no other file's data.
        bool plain = file_handle_is_plain_at(file, full, 0);
        CloseHandle(file);
        if (!plain)
            return 0;
    }
    wcscpy(out, full);
    return 1;
}

int plug_companion_path(const wchar_t *dll_path, const wchar_t *ext, wchar_t *out)
{
    out[0] = 0;
    size_t len = wcslen(dll_path);
    if (len >= FILE_PATH_CHARS)
        return 0;
    const wchar_t *dot = wcsrchr(path_filename(dll_path), L'.');
    if (!dot)
        return 0;
    size_t stem = (size_t)(dot - dll_path), ext_len = wcslen(ext);
    if (stem + ext_len >= FILE_PATH_CHARS)
        return 0;
    memcpy(out, dll_path, stem * sizeof(wchar_t));
    memcpy(out + stem, ext, (ext_len + 1) * sizeof(wchar_t));
    return 1;
}

int plug_delete_files(const wchar_t *after_switch)
{
    wchar_t given[FILE_PATH_CHARS], full[FILE_PATH_CHARS];
    if (!cfg_quoted_path(after_switch, given, FILE_PATH_CHARS))
        return 0;
    if (!plug_delete_path_ok(given, cfg_plugins_folder, full))
        return 0;
    // A hard link is only one more name of the file: removing it deletes no other file's data.
    file_delete_plain_at(full, 0);
    static const wchar_t *const companions[] = {L".ini", L".cfg", L".pqs"};
    for (const wchar_t *ext : companions) {
        wchar_t path[FILE_PATH_CHARS];
        if (plug_companion_path(full, ext, path))
            file_delete_plain_at(path, 0);
    }
    return 1;
}
