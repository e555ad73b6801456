// The export check of a file offered as a plug-in: its headers and export table are read from the file's
// bytes, so nothing of the file runs before it is installed.
#include "plug_info.h"

#include "file_util.h"

unsigned plug_bytes_entry_points(const uint8_t *data, size_t size)
{
    plug_pe pe;
    if (!plug_pe_open(data, size, PLUG_PE_FILE, PLUG_MACHINE, &pe))
        return 0;
    unsigned found = 0;
    for (unsigned k = 0; k < PLUG_ENTRY_COUNT; ++k) {
        const plug_export e = plug_pe_export_by_name(&pe, PLUG_ENTRY_NAMES[k]);
        // The file is not loaded: a forwarder counts only where it leads to code loaded already.
        if (e.kind == PLUG_EXPORT_CODE || (e.kind == PLUG_EXPORT_FORWARD && plug_follow_forward(&e, nullptr)))
            found |= 1u << k;
    }
    return found;
}

unsigned plug_file_entry_points(const wchar_t *path)
{
    // The file is the user's (a dropped file or a shortcut's target): disk files only, so that a pipe
    // or device named there is never opened by this elevated program. It is read through a mapping of
    // its bytes, never as an image.
    HANDLE handle = (HANDLE)file_open_disk(path, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return 0;
    LARGE_INTEGER size;
    unsigned found = 0;
    HANDLE mapping = nullptr;
    if (GetFileSizeEx(handle, &size) && size.QuadPart > 0 && (uint64_t)size.QuadPart <= SIZE_MAX)
        mapping = CreateFileMappingW(handle, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (mapping) {
        const void *view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
        if (view) {
            found = plug_bytes_entry_points(static_cast<const uint8_t *>(view), (size_t)size.QuadPart);
            UnmapViewOfFile(view);
        }
        CloseHandle(mapping);
    }
    CloseHandle(handle);
    // A second opinion from the system: mapped as an image (no code runs, nothing it imports is loaded),
    // it refuses what its loader refuses beyond the headers read here.
    if (found) {
        HMODULE image = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        if (!image)
            return 0;
        FreeLibrary(image);
    }
    return found;
}
