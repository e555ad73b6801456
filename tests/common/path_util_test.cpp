// Folder part, file-name part and joining of path strings.
#include <gtest/gtest.h>
#include <string>
#include <wchar.h>

#include "path_util.h"

TEST(PathJoin, Table)
{
    struct join_case {
        const wchar_t *dir;
        const wchar_t *name;
        const wchar_t *out;
    } cases[] = {
        {L"C:\\Prog\\", L"..\\Data\\x", L"C:\\Data\\x"},
        {L" C:/Prog/Sub ", L"\\.\\x.bin", L"C:\\Prog\\Sub\\x.bin"},
        {L"C:\\A\\B", L"..\\..\\..\\x", L"C:\\x"},
        {L"C:\\A", L"", L"C:\\A"},
        {L"C:\\A", L"..\\", L"C:"},
        {L"C:\\A", L"b/c", L"C:\\A\\b\\c"},
        {L"C:\\A\\\\", L"\t x \r\n", L"C:\\A\\x"},
        {L"C:\\A", L"../../y", L"C:\\y"},
        {L"C:\\A", L".\\.\\z", L"C:\\A\\z"},
        {L"C:\\A", L"..", L"C:\\A\\.."}, // no separator after the dots: not a group
        {L"C:\\A", L"...\\q", L"C:\\A\\...\\q"},
        {L"C:\\A", L"  ", L"C:\\A"},
        {L"", L"x", L"\\x"},
    };
    for (const join_case &c : cases) {
        SCOPED_TRACE(testing::Message() << "dir '" << c.dir << "' name '" << c.name << "'");
        wchar_t dir[260];
        wcscpy(dir, c.dir);
        EXPECT_EQ(dir, path_join(dir, c.name));
        EXPECT_STREQ(c.out, dir);
    }
}

TEST(PathJoin, OverLongResultIsEmptyAndNothingWrittenPast260)
{
    struct long_case {
        size_t dir_len;  // "C:\" followed by letters
        size_t name_len; // letters
        bool fits;
    } cases[] = {
        {250, 8, true},  // 250 + '\' + 8 = 259 characters
        {250, 9, false}, // 260 characters do not fit beside the terminator
        {259, 200, false},
        {10, 400, false},
    };
    for (const long_case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.dir_len << " + " << c.name_len);
        std::wstring d = L"C:\\" + std::wstring(c.dir_len - 3, L'd');
        std::wstring n(c.name_len, L'n');
        wchar_t buf[260 + 16];
        for (wchar_t &w : buf)
            w = L'#';
        wcscpy(buf, d.c_str());
        EXPECT_EQ(buf, path_join(buf, n.c_str()));
        if (c.fits)
            EXPECT_EQ(d + L"\\" + n, std::wstring(buf));
        else
            EXPECT_STREQ(L"", buf);
        for (int i = 260; i < 260 + 16; ++i)
            ASSERT_EQ(L'#', buf[i]) << "written at " << i;
    }
}

TEST(PathJoin, NameInsideTheFolderBuffer)
{
    // The name may be taken from the same buffer: it must be read before the folder is rewritten.
    wchar_t buf[260] = L"C:\\Data\\";
    wcscpy(buf + 20, L"sub/file.bin");
    path_join(buf, buf + 20);
    EXPECT_STREQ(L"C:\\Data\\sub\\file.bin", buf);
}

TEST(PathDirname, Table)
{
    struct dir_case {
        const wchar_t *src;
        const wchar_t *out; // null: no separator
    } cases[] = {
        {L"file.txt", nullptr},          {L"C:\\a/b", L"C:"},        {L"a/b/c", L"a/b"},
        {L"C:\\dir\\f.cr2", L"C:\\dir"}, {L"C:\\dir\\", L"C:\\dir"}, {L"\\x", L""},
    };
    for (const dir_case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.src);
        wchar_t dst[260];
        wcscpy(dst, L"junk");
        wchar_t src[260];
        wcscpy(src, c.src);
        wchar_t *got = path_dirname(src, dst);
        EXPECT_STREQ(c.src, src) << "src must stay whole when dst is given";
        if (c.out) {
            EXPECT_EQ(dst, got);
            EXPECT_STREQ(c.out, dst);
        } else {
            EXPECT_EQ(nullptr, got);
            EXPECT_STREQ(c.src, dst);
        }
        got = path_dirname(src, nullptr);
        if (c.out) {
            EXPECT_EQ(src, got);
            EXPECT_STREQ(c.out, src);
        } else {
            EXPECT_EQ(nullptr, got);
        }
    }
}

TEST(PathDirname, LongSourceDoesNotOverrunDestination)
{
    std::wstring src = L"C:\\" + std::wstring(400, L'x') + L"\\tail";
    wchar_t dst[260 + 8];
    for (wchar_t &w : dst)
        w = L'#';
    path_dirname(&src[0], dst);
    for (int i = 260; i < 268; ++i)
        EXPECT_EQ(L'#', dst[i]);
    EXPECT_EQ(0, dst[259]);
}

TEST(PathFilename, Table)
{
    struct name_case {
        const wchar_t *path;
        size_t at;
    } cases[] = {
        {L"a\\b/c", 2}, {L"x", 0}, {L"C:/d/e.txt", 5}, {L"C:\\dir\\", 7}, {L"", 0}, {L"C:\\p\\q.nef", 5},
    };
    for (const name_case &c : cases)
        EXPECT_EQ(c.path + c.at, path_filename(c.path)) << c.path;
}
