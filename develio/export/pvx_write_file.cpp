// pvx_write_file: the writer by file name, through a new temporary file beside the target that replaces
// it only once it is whole.
#include "pvx_writer.h"
#include <string.h>
#include <wchar.h>

#include "file_safe.h"
#include "file_util.h" // FILE_PATH_CHARS

// Length of the folder part of path with its separator (0 for a bare name, which lies in the current
// folder): the temporary file goes there, so that putting it in place is a rename on the same volume.
static size_t pvx_folder_chars(const wchar_t *path)
{
    size_t n = wcslen(path), file = 0;
    for (size_t i = 0; i < n; ++i)
        if (path[i] == L'\\' || path[i] == L'/')
            file = i + 1;
    return file;
}

// The temporary name is "~" and base-36 digits, as many as fit beside the target up to this length.
// A target's own name holds at least ".pvx" in the save command, so three digits always fit: every
// target path that fits can be saved, also in a folder whose path leaves no room for a longer name.
enum { PVX_TEMP_NAME_CHARS = 9, PVX_TEMP_TRIES = 64 };

// Makes a new empty file beside path under a name no file has (never one that exists, nor a link) and
// puts its path into temp (FILE_PATH_CHARS). The file stays open in *file, checked on that handle, and
// everything after is done through it. ERROR_SUCCESS, or the system's error code when none could be made
// (ERROR_FILE_EXISTS when every name tried was taken).
static DWORD pvx_create_temp(const wchar_t *path, wchar_t *temp, HANDLE *file)
{
    static unsigned pvx_temp_serial;
    size_t folder = pvx_folder_chars(path);
    size_t room = FILE_PATH_CHARS - 1 - folder;
    if (room < 2)
        return ERROR_FILENAME_EXCED_RANGE;
    size_t digits = (room < (size_t)PVX_TEMP_NAME_CHARS ? room : (size_t)PVX_TEMP_NAME_CHARS) - 1;
    memcpy(temp, path, folder * sizeof(wchar_t));
    temp[folder] = L'~';
    temp[folder + 1 + digits] = 0;
    DWORD error = ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < PVX_TEMP_TRIES && error == ERROR_FILE_EXISTS; ++attempt) {
        unsigned value = GetCurrentProcessId() * 2654435761u + pvx_temp_serial++ * 40503u;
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

// Ends a failed write: the status, and the system's error code for the caller (ERROR_GEN_FAILURE when
// the step that failed gave none, or gave only the "exists" of a name taken).
static int pvx_fail(pvx_save_options *options, uint32_t status, DWORD error)
{
    options->status = status;
    SetLastError(error && error != ERROR_ALREADY_EXISTS ? error : ERROR_GEN_FAILURE);
    return 0;
}

int pvx_write_file(const pvx_layer_desc *layers, const wchar_t *path, pvx_save_options *options)
{
    pvx_save_options unused = {};
    if (!options)
        options = &unused;
    options->status = PVX_STATUS_OK;
    if (!layers) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!path || !path[0])
        return pvx_fail(options, PVX_STATUS_CREATE_FAILED, ERROR_INVALID_NAME);
    if (wcsnlen(path, FILE_PATH_CHARS) == FILE_PATH_CHARS)
        return pvx_fail(options, PVX_STATUS_CREATE_FAILED, ERROR_FILENAME_EXCED_RANGE);

    wchar_t temp[FILE_PATH_CHARS];
    HANDLE file = INVALID_HANDLE_VALUE;
    DWORD error = pvx_create_temp(path, temp, &file);
    if (error != ERROR_SUCCESS)
        return pvx_fail(options, PVX_STATUS_CREATE_FAILED, error);
    // A step that fails without a code of its own must not be told with a code left by an earlier call.
    SetLastError(ERROR_SUCCESS);
    // The written data reaches the disk before the rename makes it the target.
    int written = pvx_write_handle(layers, file, options);
    if (written != 1 || !FlushFileBuffers(file)) {
        error = GetLastError();
        file_delete_by_handle(file);
        CloseHandle(file);
        return pvx_fail(options, PVX_STATUS_FAILED, error);
    }
    CloseHandle(file);
    // The rename replaces whatever path held (a link there is replaced, not followed); when it fails
    // the temporary file is deleted and path is as it was.
    if (!file_put_in_place(temp, path))
        return pvx_fail(options, PVX_STATUS_FAILED, GetLastError());
    SetLastError(ERROR_SUCCESS);
    return written;
}
