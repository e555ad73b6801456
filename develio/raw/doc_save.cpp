// The save command: the display image and the metadata block as a one-layer pvx file, replacing the
// target only once the new file is whole.
#include "doc_save.h"
#include <string.h>
#include <wchar.h>

#include "meta_block.h"
#include "pvx_writer.h"
#include "raw_develop.h"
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

// The folder part of path with its separator ("." for a bare name), where the temporary file goes so
// that putting it in place is a rename on the same volume.
static void doc_folder_of(const wchar_t *path, wchar_t *folder)
{
    size_t n = wcslen(path), file = 0;
    for (size_t i = 0; i < n; ++i)
        if (path[i] == L'\\' || path[i] == L'/')
            file = i + 1;
    if (file == 0) {
        wcscpy(folder, L".");
        return;
    }
    memcpy(folder, path, file * sizeof(wchar_t));
    folder[file] = 0;
}

// The written data reaches the disk before the rename makes it the target.
static bool doc_flush_file(const wchar_t *path)
{
    HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    BOOL ok = FlushFileBuffers(h);
    CloseHandle(h);
    return ok != FALSE;
}

// Writes the layer to a new temporary file beside path and renames it over path. The rename replaces
// whatever the name held (a link there is replaced, not followed); on any failure the temporary file is
// removed and path is untouched.
static int doc_write_replacing(const pvx_layer_desc *layer, const wchar_t *path, pvx_save_options *options)
{
    wchar_t folder[FILE_PATH_CHARS];
    doc_folder_of(path, folder);
    wchar_t temp[FILE_PATH_CHARS];
    if (!GetTempFileNameW(folder, L"pvx", 0, temp))
        return 0;
    bool ok = pvx_write_file(layer, temp, options) == 1 && doc_flush_file(temp) &&
              MoveFileExW(temp, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok)
        DeleteFileW(temp);
    return ok ? 1 : 0;
}

int doc_save_pvx(wchar_t *path)
{
    int written = 0;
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
        written = doc_write_replacing(&layer, path, &options);
        if (meta)
            GlobalUnlock(ref.block);
    }
    if (!written) {
        doc_show_status(L"SAVE ERROR\nImage Not Saved!!");
        return 0;
    }
    if (path != view_state.save_path)
        wcscpy(view_state.save_path, path);
    doc_show_status(L"SAVE\nImage saved successfully...");
    return 1;
}
