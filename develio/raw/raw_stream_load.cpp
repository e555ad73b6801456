// The document's RAW file read into memory through the disk-only opener, and released again.
#include "raw_stream.h"

#include <windows.h>
#include <wchar.h>

#include "file_util.h"
#include "util_bands.h"

void raw_stream_release(raw_memory_stream *stream)
{
    if (stream->data_)
        VirtualFree(stream->data_, 0, MEM_RELEASE);
    stream->data_ = nullptr;
    stream->size_ = stream->pos_ = 0;
    raw_stream_watch(stream, false);
}

int raw_stream_load(raw_memory_stream *stream, const wchar_t *path)
{
    raw_stream_release(stream);
    HANDLE h = file_open_disk(path, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return LIBRAW_IO_ERROR;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(h, &size) || size.QuadPart < 0) {
        CloseHandle(h);
        return LIBRAW_IO_ERROR;
    }
    if ((uint64_t)size.QuadPart > RAW_STREAM_MAX_BYTES || (uint64_t)size.QuadPart >= (uint64_t)SIZE_MAX / 2) {
        CloseHandle(h);
        return LIBRAW_TOO_BIG;
    }
    size_t bytes = (size_t)size.QuadPart;
    unsigned char *data =
        static_cast<unsigned char *>(VirtualAlloc(nullptr, bytes + 1, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (!data) {
        CloseHandle(h);
        return LIBRAW_UNSUFFICIENT_MEMORY;
    }
    // A 24-megapixel file is tens of megabytes of fresh pages; handed out on every processor
    // first, the read below only copies.
    util_touch_pages(data, bytes + 1);
    size_t done = 0;
    while (done < bytes) {
        DWORD want = bytes - done > 0x40000000u ? 0x40000000u : (DWORD)(bytes - done), got = 0;
        if (!ReadFile(h, data + done, want, &got, nullptr) || got == 0)
            break;
        done += got;
    }
    CloseHandle(h);
    if (done != bytes) {
        VirtualFree(data, 0, MEM_RELEASE);
        return LIBRAW_IO_ERROR;
    }
    data[bytes] = 0;
    stream->data_ = data;
    stream->size_ = bytes;
    stream->pos_ = 0;
    wcsncpy(stream->path_, path, FILE_PATH_CHARS - 1);
    stream->path_[FILE_PATH_CHARS - 1] = 0;
    return LIBRAW_SUCCESS;
}
