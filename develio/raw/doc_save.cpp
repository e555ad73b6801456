// The save command: the display image and the metadata block as a one-layer pvx file, replacing the
// target only once the new file is whole.
#include "doc_save.h"
#include <string.h>
#include <wchar.h>

#include "meta_block.h"
#include "pvx_writer.h"
#include "raw_develop.h"
#include "rst_core.h"
#include "view_state.h"

int doc_pvx_extension(wchar_t *path)
{
    if (!path)
        return 0;
    size_t n = wcsnlen(path, FILE_PATH_CHARS);
    if (n == FILE_PATH_CHARS)
        return 0;
    size_t file = 0;
    for (size_t i = 0; i < n; ++i)
        if (path[i] == L'\\' || path[i] == L'/')
            file = i + 1;
    size_t ext = n;
    for (size_t i = file; i < n; ++i)
        if (path[i] == L'.')
            ext = i;
    if (ext + 4 > FILE_PATH_CHARS - 1)
        return 0;
    wcscpy(path + ext, L".pvx");
    return 1;
}

const wchar_t *doc_save_error_text(DWORD error)
{
    switch (error) {
    case ERROR_FILENAME_EXCED_RANGE:
        return L"SAVE ERROR\nImage Not Saved!! The path with \".pvx\" is longer than 259 characters";
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return L"SAVE ERROR\nImage Not Saved!! The folder does not exist";
    case ERROR_INVALID_NAME:
        return L"SAVE ERROR\nImage Not Saved!! The name is not a valid file name";
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return L"SAVE ERROR\nImage Not Saved!! Writing there is not allowed (or the file is read-only)";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return L"SAVE ERROR\nImage Not Saved!! The file is in use by another program";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return L"SAVE ERROR\nImage Not Saved!! The disk is full";
    default:
        return L"SAVE ERROR\nImage Not Saved!! The file could not be written";
    }
}

int doc_save_pvx(wchar_t *path)
{
    if (!rst_image_is_valid(&view_state.display_image)) {
        doc_show_status(L"SAVE ERROR\nImage Not Saved!! There is no picture to save");
        return 0;
    }
    DWORD error = ERROR_FILENAME_EXCED_RANGE;
    if (path && doc_pvx_extension(path)) {
        pvx_layer_desc layer;
        memset(&layer, 0, sizeof layer);
        layer.image = view_state.display_image;
        meta_ref ref = {};
        ref.block = view_state.markup_block;
        void *meta = ref.block ? GlobalLock(ref.block) : nullptr;
        if (meta) {
            layer.meta = meta;
            layer.meta_size = meta_block_size(&ref);
        }
        pvx_save_options options = {};
        options.kind_selector = 0;
        options.owner_window = view_state.workspace_window;
        // The writer's own status is not told apart: its system error code gives the reason.
        error = pvx_write_file(&layer, path, &options) == 1 ? ERROR_SUCCESS : GetLastError();
        if (meta)
            GlobalUnlock(ref.block);
    }
    if (error != ERROR_SUCCESS) {
        doc_show_status(doc_save_error_text(error));
        return 0;
    }
    if (path != view_state.save_path)
        wcscpy(view_state.save_path, path);
    doc_show_status(L"SAVE\nImage saved successfully...");
    return 1;
}
