// The document stream's note of data the decoder needed beyond the end of the file: which reads
// and seeks count, the prefetch slack, and that nothing is noted while the stream is not watched.
#include <gtest/gtest.h>
#include "libraw.h"
#include <windows.h>
#include <stdio.h>
#include <functional>
#include <string>
#include "raw_stream.h"
#include "test_util.h"

namespace {

TEST(RawStreamWatch, NotesWhatTheFileDoesNotHave)
{
    std::wstring dir = test_make_temp_dir(L"rawstream");
    const std::wstring path = dir + L"\\ten.bin";
    ASSERT_TRUE(test_write_file(path, "0123456789", 10));
    raw_memory_stream s;
    ASSERT_EQ(raw_stream_load(&s, path.c_str()), LIBRAW_SUCCESS);

    char buf[64];
    auto chars = [&](size_t n) {
        for (size_t i = 0; i < n; ++i)
            s.get_char();
    };
    struct {
        const char *name;
        std::function<void()> run; // starts with the position at 0
        bool missed;
    } cases[] = {
        {"every byte read, item by item", [&] { EXPECT_EQ(s.read(buf, 2, 5), 5); }, false},
        {"every byte read, byte by byte", [&] { chars(10); }, false},
        {"a seek to the very end", [&] { s.seek(0, SEEK_END); }, false},
        {"a seek to the end from the start", [&] { s.seek(10, SEEK_SET); }, false},
        {"a seek one byte past the end", [&] { s.seek(11, SEEK_SET); }, true},
        {"a seek past the end from the end", [&] { s.seek(1, SEEK_END); }, true},
        {"a seek past the end from the position",
         [&] {
             s.seek(6, SEEK_SET);
             s.seek(5, SEEK_CUR);
         },
         true},
        // A block reader takes its last block whole: what it needed next starts at the end.
        {"a short read starting inside the file",
         [&] {
             s.seek(4, SEEK_SET);
             s.read(buf, 1, 32);
         },
         false},
        {"a read at the end",
         [&] {
             s.seek(0, SEEK_END);
             s.read(buf, 2, 1);
         },
         true},
        {"a read after a short read",
         [&] {
             s.read(buf, 4, 3);
             s.read(buf, 4, 1);
         },
         true},
        {"a line read at the end",
         [&] {
             s.seek(10, SEEK_SET);
             s.gets(buf, 8);
         },
         true},
        {"a scan at the end",
         [&] {
             int v;
             s.seek(10, SEEK_SET);
             s.scanf_one("%d", &v);
         },
         true},
        // A bit reader's prefetch: single bytes asked for at the end, up to the slack.
        {"bytes up to the slack at the end", [&] { chars(10 + RAW_STREAM_END_SLACK); }, false},
        {"one byte more than the slack", [&] { chars(10 + RAW_STREAM_END_SLACK + 1); }, true},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (bool watched : {true, false}) {
            s.seek(0, SEEK_SET);
            raw_stream_watch(&s, true); // a new watch forgets what an earlier one noted
            if (!watched)
                raw_stream_watch(&s, false);
            c.run();
            raw_stream_watch(&s, false);
            EXPECT_EQ(raw_stream_missed_data(&s), watched && c.missed) << (watched ? "watched" : "not watched");
        }
    }
    raw_stream_release(&s);
    test_remove_tree(dir);
}

} // namespace
