// The decoder's stream over a file's bytes in memory: its reads and seeks, and what it notes beyond the
// file's end. No system call: the fuzz build runs the same code natively.
#include "raw_stream.h"

#include <stdio.h>
#include <string.h>

raw_memory_stream::~raw_memory_stream()
{
    raw_stream_release(this);
}

// What counts as missing pixel data, noted only while the decoder unpacks (when it identifies a
// file it probes freely and is told nothing here):
// - a seek beyond the end: nothing the decoder wants lies there (a seek to the very end is what a
//   reader of data that ends with the file does);
// - a read of an item (read, gets, scanf_one) that starts at the end: the decoder asked for
//   something and got none of it;
// - more than RAW_STREAM_END_SLACK single bytes asked for at the end: bit readers fetch a byte at a
//   time and try one more while they still hold bits to hand out (a few dozen bits at most), so
//   a handful of them at the end is how data that ends exactly at the end of the file is read.
// A read that starts before the end and comes back short is left to the decoder: block readers
// take their last block whole even when the data ends inside it; when they needed more, their next
// read starts at the end and is noted.
void raw_memory_stream::note_read_at_end()
{
    if (watched_)
        missed_ = true;
}

int raw_memory_stream::get_char()
{
    if (pos_ < size_)
        return data_[pos_++];
    if (watched_ && ++bytes_at_end_ > RAW_STREAM_END_SLACK)
        missed_ = true;
    return -1;
}

int raw_memory_stream::read(void *ptr, size_t size, size_t count)
{
    if (size == 0 || count == 0)
        return 0;
    if (pos_ >= size_) {
        note_read_at_end();
        return 0;
    }
    size_t items = (size_ - pos_) / size;
    if (items > count)
        items = count;
    size_t bytes = items * size;
    // A last partial item is copied too, as the decoder's own file stream does, but not counted.
    if (items < count && pos_ + bytes < size_)
        bytes = size_ - pos_;
    memcpy(ptr, data_ + pos_, bytes);
    pos_ += bytes;
    return (int)items;
}

int raw_memory_stream::seek(INT64 offset, int whence)
{
    INT64 base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? (INT64)pos_ : whence == SEEK_END ? (INT64)size_ : -1;
    if (base < 0)
        return -1;
    INT64 to = base + offset;
    if (to < 0)
        to = 0;
    if (watched_ && (uint64_t)to > size_)
        missed_ = true;
    pos_ = (uint64_t)to > size_ ? size_ : (size_t)to;
    return 0;
}

char *raw_memory_stream::gets(char *s, int capacity)
{
    if (capacity < 1)
        return nullptr;
    if (pos_ >= size_) {
        note_read_at_end();
        return nullptr;
    }
    int n = 0;
    while (n < capacity - 1 && pos_ < size_) {
        char c = (char)data_[pos_++];
        s[n++] = c;
        if (c == '\n')
            break;
    }
    s[n] = 0;
    return s;
}

int raw_memory_stream::scanf_one(const char *format, void *value)
{
    if (pos_ >= size_) {
        note_read_at_end();
        return 0;
    }
    // The bytes end in a 0, so the scan stops at the end of the file at the latest.
    int result = sscanf(reinterpret_cast<const char *>(data_ + pos_), format, value);
    if (result > 0) {
        // Past the scanned token, as the decoder's own streams do.
        int skipped = 0;
        while (pos_ < size_) {
            ++pos_;
            ++skipped;
            if (pos_ >= size_ || data_[pos_] == 0 || data_[pos_] == ' ' || data_[pos_] == '\t' || data_[pos_] == '\n' ||
                skipped > 24)
                break;
        }
    }
    return result;
}

void raw_stream_watch(raw_memory_stream *stream, bool on)
{
    if (on) {
        stream->missed_ = false;
        stream->bytes_at_end_ = 0;
    }
    stream->watched_ = on;
}

bool raw_stream_missed_data(const raw_memory_stream *stream)
{
    return stream->missed_;
}
