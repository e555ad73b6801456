// The pvx writer by file name, over the handle writer.
#include "pvx_write_path.h"
#include "file_safe.h"

int pvx_test_write_path(const pvx_layer_desc *layers, const wchar_t *path, pvx_save_options *options)
{
    // Opened without truncating, so that a refusal before the first byte leaves what was there.
    HANDLE file = layers && path ? CreateFileW(path, GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                               FILE_ATTRIBUTE_NORMAL, nullptr)
                                 : INVALID_HANDLE_VALUE;
    const bool existed = file != INVALID_HANDLE_VALUE && GetLastError() == ERROR_ALREADY_EXISTS;
    const int written = pvx_write_handle(layers, file, options);
    if (file == INVALID_HANDLE_VALUE)
        return written;
    LARGE_INTEGER zero = {}, end = {};
    SetFilePointerEx(file, zero, &end, FILE_CURRENT);
    if (end.QuadPart > 0) {
        SetEndOfFile(file); // what an older, longer file held beyond the new one goes
    } else if (!existed) {
        file_delete_by_handle(file);
    }
    CloseHandle(file);
    return written;
}
