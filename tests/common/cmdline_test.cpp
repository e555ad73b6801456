// Splitting command lines into a file path and switches, with real files and a shortcut.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>

#include "cmdline.h"
#include "pipe_fixture.h"
#include "shortcut_fixture.h"
#include "test_util.h"
#include "file_util.h" // FILE_PATH_CHARS
#include "util_text.h"

namespace {

class CmdlineTest : public testing::Test {
protected:
    void SetUp() override
    {
        dir = test_make_temp_dir(L"cmd");
        file = dir + L"\\x.nef";
        spaced = dir + L"\\my photo.cr2";
        ASSERT_TRUE(test_write_file(file, "n", 1));
        ASSERT_TRUE(test_write_file(spaced, "c", 1));
        ASSERT_TRUE(test_write_file(dir + L"\\rel.cr2", "r", 1));
    }
    void TearDown() override
    {
        if (!old_cwd.empty())
            SetCurrentDirectoryW(old_cwd.c_str());
        test_remove_tree(dir);
    }
    void enter_dir()
    {
        wchar_t cwd[FILE_PATH_CHARS];
        GetCurrentDirectoryW(FILE_PATH_CHARS, cwd);
        old_cwd = cwd;
        ASSERT_TRUE(SetCurrentDirectoryW(dir.c_str()));
    }
    std::wstring dir, file, spaced, old_cwd;
};

struct split_result {
    int rc;
    std::wstring path, switches;
};

split_result split(const std::wstring &line)
{
    wchar_t path[260], sw[260];
    wcscpy(path, L"garbage");
    wcscpy(sw, L"garbage");
    split_result r;
    r.rc = cmdline_split(line.c_str(), path, sw);
    r.path = path;
    r.switches = sw;
    return r;
}

} // namespace

TEST_F(CmdlineTest, Table)
{
    struct split_case {
        const char *what;
        std::wstring line, path, switches;
    } cases[] = {
        {"unquoted, blank before the last dot", L"C:\\Photos\\a b.cr2", L"C:\\Photos\\a b.cr2", L""},
        {"quoted existing file and a switch", L"\"" + file + L"\" /y", file, L"/y"},
        {"quoted missing file", L"\"D:\\RAW\\x.nef\" /y", L"", L"/y"},
        {"last dot inside the switch", L"C:\\a.raw /x=1.5", L"C:\\a.raw /x=1.5", L"/x=1.5"},
        {"existing unquoted path with a blank", spaced + L" /open", spaced, L"/open"},
        {"path after leading words", L"-x C:\\dir\\f.cr2 /a /b", L"C:\\dir\\f.cr2", L"/a /b"},
        {"UNC path", L"\\\\server\\share\\f.dng", L"\\\\server\\share\\f.dng", L""},
        {"no dot after the start", L"C:\\dir\\noext /s", L"C:\\dir\\noext", L"/s"},
        {"switch only", L"/force", L"/force", L"/force"},
        {"short line", L"ab", L"ab", L""},
        {"quotes around nothing usable", L"\"\"", L"", L""},
        // Kept although no disk file: the opener refuses it with its own text.
        {"quoted pipe name", L"\"\\\\.\\pipe\\x.y\" /y", L"\\\\.\\pipe\\x.y", L"/y"},
    };
    for (const split_case &c : cases) {
        SCOPED_TRACE(c.what);
        split_result r = split(c.line);
        EXPECT_EQ(1, r.rc);
        EXPECT_EQ(c.path, r.path);
        EXPECT_EQ(c.switches, r.switches);
    }
}

TEST_F(CmdlineTest, RelativeQuotedName)
{
    enter_dir();
    split_result r = split(L"\"rel.cr2\"");
    EXPECT_EQ(1, r.rc);
    EXPECT_EQ(L"rel.cr2", r.path);
    r = split(L"\"missing.cr2\" /q");
    EXPECT_EQ(L"", r.path);
    EXPECT_EQ(L"/q", r.switches);
}

TEST_F(CmdlineTest, LengthLimits)
{
    std::wstring l259 = L"C:\\" + std::wstring(252, L'p') + L".cr2";
    ASSERT_EQ(259u, l259.size());
    split_result r = split(l259);
    EXPECT_EQ(1, r.rc);
    EXPECT_EQ(l259, r.path);

    std::wstring l260 = l259 + L"x";
    r = split(l260);
    EXPECT_EQ(0, r.rc);
    EXPECT_EQ(L"", r.path);
    EXPECT_EQ(L"", r.switches);

    std::wstring huge(5000, L'/');
    r = split(huge);
    EXPECT_EQ(0, r.rc);
    EXPECT_EQ(L"", r.switches);

    r = split(L"");
    EXPECT_EQ(0, r.rc);
    EXPECT_EQ(L"", r.path);
    wchar_t p[260] = L"x", s[260] = L"y";
    EXPECT_EQ(0, cmdline_split(nullptr, p, s));
    EXPECT_STREQ(L"", p);
    EXPECT_STREQ(L"", s);
}

TEST_F(CmdlineTest, ShortcutIsReplacedByItsTarget)
{
    std::wstring lnk = dir + L"\\Shot.LNK";
    ASSERT_TRUE(test_make_shortcut(lnk, file.c_str()));
    split_result r = split(L"\"" + lnk + L"\" /z");
    EXPECT_EQ(1, r.rc);
    EXPECT_TRUE(text_equal_nocase(file.c_str(), r.path.c_str())) << r.path;
    EXPECT_EQ(L"/z", r.switches);

    // Unquoted, too.
    r = split(lnk);
    EXPECT_TRUE(text_equal_nocase(file.c_str(), r.path.c_str())) << r.path;

    // A shortcut that cannot be loaded leaves the path as it was.
    r = split(L"C:\\nowhere\\gone.lnk");
    EXPECT_EQ(L"C:\\nowhere\\gone.lnk", r.path);
}

// A pipe named on the command line stays the path (the opener refuses it with a text of its own);
// a name of it that ends in ".lnk" is not read as a shortcut, so the server is never reached.
TEST_F(CmdlineTest, APipeNamedLikeAShortcutIsKeptAndNeverReached)
{
    test_pipe pipe(L"cmd", L".lnk");
    ASSERT_NE(INVALID_HANDLE_VALUE, pipe.server);
    const std::wstring remote = L"\\\\localhost\\pipe\\" + pipe.name;
    const struct {
        std::wstring line, path, switches;
    } cases[] = {
        {pipe.path, pipe.path, L""},
        {L"\"" + pipe.path + L"\" /x", pipe.path, L"/x"},
        {remote, remote, L""},
    };
    for (const auto &c : cases) {
        split_result r = split(c.line);
        EXPECT_EQ(1, r.rc);
        EXPECT_EQ(c.path, r.path);
        EXPECT_EQ(c.switches, r.switches);
    }
    EXPECT_TRUE(pipe.still_listening()) << "a client reached the pipe";
}
