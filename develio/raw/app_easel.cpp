// Send to Easel: a pvx file of the document, in the temporary folder unless it was saved before.
#include "app_easel.h"

#include <windows.h>
#include <wchar.h>

#include "app_launch.h"
#include "app_state.h"
#include "doc_save.h"
#include "file_safe.h"
#include "file_util.h"
#include "path_util.h"
#include "view_state.h"

int app_easel_temp_path(const wchar_t *temp_folder, const wchar_t *raw_path, wchar_t *out)
{
    out[0] = 0;
    const wchar_t *name = path_filename(raw_path);
    const wchar_t *dot = wcsrchr(name, L'.');
    // ".." would climb out of the temporary folder when joined.
    if (!dot || wcsstr(name, L".."))
        return 0;
    const size_t stem = (size_t)(dot - name), folder_len = wcslen(temp_folder);
    if (stem + 5 > FILE_PATH_CHARS || folder_len >= FILE_PATH_CHARS)
        return 0;
    wchar_t file[FILE_PATH_CHARS];
    wmemcpy(file, name, stem);
    wcscpy(file + stem, L".pvx");
    wcscpy(out, temp_folder);
    path_join(out, file);
    // The result must be a file directly inside the temporary folder.
    if (!out[0] || !file_path_inside(out, temp_folder)) {
        out[0] = 0;
        return 0;
    }
    return 1;
}

int app_send_to_easel()
{
    wchar_t path[FILE_PATH_CHARS];
    wcsncpy(path, view_state.save_path, FILE_PATH_CHARS - 1);
    path[FILE_PATH_CHARS - 1] = 0;
    if (file_exists(path)) {
        // The document's own pvx file, saved again and passed as it is.
        if (!doc_save_pvx(path))
            return 0;
        return app_run_sibling(L"Easel.exe", path);
    }
    int started = 0;
    wchar_t folder[FILE_PATH_CHARS], temp[FILE_PATH_CHARS];
    DWORD n = GetTempPathW(FILE_PATH_CHARS, folder);
    if (n > 0 && n < FILE_PATH_CHARS && app_easel_temp_path(folder, view_state.raw_path, temp) && doc_save_pvx(temp)) {
        static const wchar_t suffix[] = L" /delete_source";
        wchar_t parameters[FILE_PATH_CHARS + sizeof suffix / sizeof *suffix];
        int len = _snwprintf(parameters, sizeof parameters / sizeof *parameters, L"%s%s", temp, suffix);
        if (len > 0 && (size_t)len < sizeof parameters / sizeof *parameters)
            started = app_run_sibling(L"Easel.exe", parameters);
    }
    // The temporary file is Easel's to delete: a later Save must not write there.
    view_state.save_path[0] = 0;
    return started;
}
