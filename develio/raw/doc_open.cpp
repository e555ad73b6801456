// Opening a RAW file as the document: a fresh decoder object, development, name and title.
#include "doc_open.h"
#include <windows.h>
#include <string.h>
#include <wchar.h>
#include "file_util.h"
#include "path_util.h"
#include "raw_develop.h"
#include "util_window.h"
#include "view_bubble.h"
#include "view_paint.h"
#include "view_state.h"
#include "view_geometry.h"

static const wchar_t doc_title_suffix[] = L" | Kaldris Draw KDS Develio";
const wchar_t doc_not_disk_text[] = L"LOADER\nNot a file on a disk: devices and pipes are not opened...";

static void doc_set_name_and_title(const wchar_t *path)
{
    const wchar_t *name = path_filename(path);
    wcsncpy(view_state.display_name, name, 63);
    view_state.display_name[63] = 0;
    wchar_t title[64 + sizeof(doc_title_suffix) / sizeof(wchar_t)];
    wcscpy(title, view_state.display_name);
    wcscat(title, doc_title_suffix);
    if (app_main_window)
        SetWindowTextW(app_main_window, title);
}

int doc_open_file(const wchar_t *path)
{
    view_show_bubble(nullptr, 0);
    // Only a file on a disk (of a length that fits the 260-character buffers): a missing one is
    // passed over in silence, a device or pipe is refused with a text.
    int status = file_disk_status(path);
    if (status == FILE_OPEN_NOT_DISK)
        doc_show_status(doc_not_disk_text);
    if (status != FILE_OPEN_OK)
        return 0;
    // The caller may pass the document's own path (a reload of the same file), which the steps
    // below overwrite.
    wchar_t wanted[FILE_PATH_CHARS];
    wcsncpy(wanted, path, FILE_PATH_CHARS - 1);
    wanted[FILE_PATH_CHARS - 1] = 0;
    path = wanted;
    raw_new_processor();
    doc_show_status(L"LOADER\nLoading file...");

    wchar_t kept[FILE_PATH_CHARS];
    memcpy(kept, view_state.raw_path, sizeof(kept));
    wcsncpy(view_state.raw_path, path, FILE_PATH_CHARS - 1);
    view_state.raw_path[FILE_PATH_CHARS - 1] = 0;

    if (!raw_develop()) {
        memcpy(view_state.raw_path, kept, sizeof(kept));
        doc_show_status(L"LOADER\nLoading FAILED!!...");
        return 0;
    }
    view_zoom_fit_snapped();
    view_paint(nullptr, true);
    doc_set_name_and_title(path);
    view_state.save_path[0] = 0;
    doc_show_status(L"OPEN\nFile loaded successfully...");
    // A dark frame or dead-pixel file that was not applied stays the last word the user sees.
    if (raw_unapplied_text[0])
        doc_show_status(raw_unapplied_text);
    return 1;
}
