// The save command: the display image and the metadata block as a one-layer pvx file, replacing the
// target only once the new file is whole.
#include "doc_save.h"
#include <string.h>
#include <wchar.h>

#include "file_safe.h"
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

// Length of the folder part of path with its separator (0 for a bare name, which lies in the current
// folder): the temporary file goes there, so that putting it in place is a rename on the same volume.
static size_t doc_folder_chars(const wchar_t *path)
{
    size_t n = wcslen(path), file = 0;
    for (size_t i = 0; i < n; ++i)
        if (path[i] == L'\\' || path[i] == L'/')
            file = i + 1;
    return file;
}

// The temporary name is "~" and base-36 digits, as many as fit beside the target up to this length.
// The target's own name is at least ".pvx", so three digits always fit: every target path that fits
// can be saved, also in a folder whose path leaves no room for a longer temporary name.
enum { DOC_TEMP_NAME_CHARS = 9, DOC_TEMP_TRIES = 64 };

// Makes a new empty file beside path under a name no file has (never one that exists, nor a link) and
// puts its path into temp (FILE_PATH_CHARS). The file stays open in *file, checked on that handle, and
// everything after is done through it. ERROR_SUCCESS, or the system's error code when none could be made
// (ERROR_FILE_EXISTS when every name tried was taken).
static DWORD doc_create_temp(const wchar_t *path, wchar_t *temp, HANDLE *file)
{
    static unsigned doc_temp_serial;
    size_t folder = doc_folder_chars(path);
    size_t room = FILE_PATH_CHARS - 1 - folder;
    size_t digits = (room < (size_t)DOC_TEMP_NAME_CHARS ? room : (size_t)DOC_TEMP_NAME_CHARS) - 1;
    memcpy(temp, path, folder * sizeof(wchar_t));
    temp[folder] = L'~';
    temp[folder + 1 + digits] = 0;
    DWORD error = ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < DOC_TEMP_TRIES && error == ERROR_FILE_EXISTS; ++attempt) {
        unsigned value = GetCurrentProcessId() * 2654435761u + doc_temp_serial++ * 40503u;
        for (size_t i = 0; i < digits; ++i, value /= 36)
            temp[folder + 1 + i] = L"0123456789abcdefghijklmnopqrstuvwxyz"[value % 36];
        *file = file_create_new(temp, 0);
        if (*file != INVALID_HANDLE_VALUE)
            return ERROR_SUCCESS;
        error = GetLastError();
        if (error == ERROR_ALREADY_EXISTS)
            error = ERROR_FILE_EXISTS;
    }
    return error ? error : ERROR_GEN_FAILURE;
}

// Writes the layer to a new temporary file beside path and renames it over path. The temporary file is
// written and flushed through the handle it was made and checked with, so nothing put at its name in
// between is ever written. The rename replaces whatever path held (a link there is replaced, not
// followed); on any failure the temporary file is removed and path is untouched. ERROR_SUCCESS, or the
// system's error code of the step that failed (ERROR_GEN_FAILURE when it gave none).
static DWORD doc_write_replacing(const pvx_layer_desc *layer, const wchar_t *path, pvx_save_options *options)
{
    wchar_t temp[FILE_PATH_CHARS];
    HANDLE file = INVALID_HANDLE_VALUE;
    DWORD error = doc_create_temp(path, temp, &file);
    if (error != ERROR_SUCCESS)
        return error;
    // A step that fails without a code of its own must not be told with a code left by an earlier call.
    SetLastError(ERROR_SUCCESS);
    // The written data reaches the disk before the rename makes it the target.
    bool ok = pvx_write_handle(layer, file, options) == 1 && FlushFileBuffers(file);
    if (!ok) {
        error = GetLastError();
        file_delete_by_handle(file);
        CloseHandle(file);
    } else {
        CloseHandle(file);
        ok = file_put_in_place(temp, path);
        error = ok ? ERROR_SUCCESS : GetLastError();
    }
    return ok ? ERROR_SUCCESS : error && error != ERROR_ALREADY_EXISTS ? error : ERROR_GEN_FAILURE;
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
        error = doc_write_replacing(&layer, path, &options);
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
