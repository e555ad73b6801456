// The document's RAW file as the decoder reads it: opened by the disk-only opener, read whole.
#pragma once
#include "libraw.h"

#include "file_util.h" // FILE_PATH_CHARS

// One file's bytes in memory behind the decoder's stream interface. The decoder keeps a pointer to
// its stream after a development, so the one object lives as long as the program and only its
// contents change: raw_stream_load fills it, raw_stream_release empties it.
class raw_memory_stream : public LibRaw_abstract_datastream {
public:
    ~raw_memory_stream() override;
    int valid() override { return data_ != nullptr; }
    int read(void *ptr, size_t size, size_t count) override;
    int seek(INT64 offset, int whence) override;
    INT64 tell() override { return (INT64)pos_; }
    INT64 size() override { return (INT64)size_; }
    int get_char() override;
    char *gets(char *s, int capacity) override;
    int scanf_one(const char *format, void *value) override;
    int eof() override { return pos_ >= size_; }
    void *make_jas_stream() override { return nullptr; }
#ifdef LIBRAW_WIN32_UNICODEPATHS // the decoder asks for it on Windows only
    const wchar_t *wfname() override { return path_; }
#endif

    unsigned char *data_ = nullptr; // size_ bytes and a terminating 0
    size_t size_ = 0, pos_ = 0;
    wchar_t path_[FILE_PATH_CHARS] = {};
    // While watched (raw_stream_watch), what the decoder asks for beyond the end of the file:
    // missed_ once it needed bytes the file does not have, bytes_at_end_ the single bytes asked
    // for at the end.
    bool watched_ = false, missed_ = false;
    size_t bytes_at_end_ = 0;

private:
    void note_read_at_end();
};

// Reads path (through file_open_disk: a file on a disk only) into stream. Returns LIBRAW_SUCCESS;
// LIBRAW_IO_ERROR when it cannot be opened or read, LIBRAW_UNSUFFICIENT_MEMORY without room for it,
// LIBRAW_TOO_BIG for a file larger than RAW_STREAM_MAX_BYTES (refused before anything is read).
// On failure the stream is empty.
int raw_stream_load(raw_memory_stream *stream, const wchar_t *path);

// The largest file read: a camera file of the largest picture the program takes (100 megapixels)
// stays far below it, and a huge file of another kind is refused without being read whole.
static const uint64_t RAW_STREAM_MAX_BYTES = 1ull << 30;
// Frees the bytes; the stream stays valid as an object and reads as empty. It lives beside the loader
// (raw_stream_load.cpp), which owns how the bytes are allocated; the stream's reads (raw_stream.cpp)
// make no system call, so the native fuzz build runs them with bytes of its own.
void raw_stream_release(raw_memory_stream *stream);

// Single bytes a bit reader may ask for at the end of data that ends at the end of the file
// before the stream counts them as missing data (see raw_stream.cpp).
static const size_t RAW_STREAM_END_SLACK = 64;
// Starts (on: what was noted is cleared) or stops noting reads and seeks beyond the end of the file.
void raw_stream_watch(raw_memory_stream *stream, bool on);
// True when, while watched, the decoder needed bytes beyond the end of the file.
bool raw_stream_missed_data(const raw_memory_stream *stream);
