// Existence tests, folder creation and shortcut resolution, on files made in a temporary folder.
#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <string>
#include <thread>

#include "file_util.h"
#include "pipe_fixture.h"
#include "shortcut_fixture.h"
#include "test_util.h"
#include "util_text.h"

namespace {

class FileTest : public testing::Test {
protected:
    void SetUp() override
    {
        dir = test_make_temp_dir(L"file");
        file = dir + L"\\photo.cr2";
        ASSERT_TRUE(test_write_file(file, "raw", 3));
    }
    void TearDown() override { test_remove_tree(dir); }
    std::wstring dir, file;
};

} // namespace

TEST_F(FileTest, IsDirectory)
{
    struct dir_case {
        std::wstring path;
        int expect;
    } cases[] = {
        {dir, 1},
        {dir + L"\\", 1},
        {dir + L"\\/\\ ", 1},
        {file, 0},
        {dir + L"\\missing", 0},
        {L"\\\\\\", 0}, // only separators: nothing is left to ask about
        {L"   ", 0},
        {L"C:", 0},                             // two characters
        {L"C:\\" + std::wstring(257, L'x'), 0}, // 260 characters
    };
    for (const dir_case &c : cases)
        EXPECT_EQ(c.expect, file_is_directory(c.path.c_str())) << c.path;
    EXPECT_EQ(0, file_is_directory(nullptr));
}

TEST_F(FileTest, Exists)
{
    EXPECT_EQ(1, file_exists(file.c_str()));
    EXPECT_EQ(0, file_exists(dir.c_str()));
    EXPECT_EQ(0, file_exists((dir + L"\\missing.cr2").c_str()));
    EXPECT_EQ(0, file_exists(L"ab"));
    EXPECT_EQ(0, file_exists(nullptr));
    std::wstring longer = dir + L"\\" + std::wstring(300, L'x');
    EXPECT_EQ(0, file_exists(longer.c_str()));

    // A writer that denies shared reading makes the file unusable for us.
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    EXPECT_EQ(0, file_exists(file.c_str()));
    CloseHandle(h);
    EXPECT_EQ(1, file_exists(file.c_str()));
}

TEST_F(FileTest, MakeDirsStopsBeforeTheLastComponent)
{
    std::wstring p1 = dir + L"\\A\\B\\*";
    EXPECT_EQ(p1.c_str(), file_make_dirs(p1.c_str()));
    EXPECT_EQ(1, file_is_directory((dir + L"\\A").c_str()));
    EXPECT_EQ(1, file_is_directory((dir + L"\\A\\B").c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((dir + L"\\A\\B\\*").c_str()));

    std::wstring p2 = dir + L"\\C\\D";
    file_make_dirs(p2.c_str());
    EXPECT_EQ(1, file_is_directory((dir + L"\\C").c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(p2.c_str()));

    // Forward slashes count once no backslash is left.
    std::wstring p3 = dir + L"\\E/F/name.bin";
    file_make_dirs(p3.c_str());
    EXPECT_EQ(1, file_is_directory((dir + L"\\E\\F").c_str()));

    // Existing folders and a file in the way are passed over quietly.
    file_make_dirs(p1.c_str());
    std::wstring p4 = file + L"\\G\\x";
    file_make_dirs(p4.c_str());
    EXPECT_EQ(1, file_exists(file.c_str()));
}

TEST_F(FileTest, MakeDirsPrefixTooLongForTheWorkingBuffer)
{
    // The walk ends at a prefix of 520 characters or more and creates nothing at or past it.
    std::wstring deep = dir + L"\\" + std::wstring(100, L'a');
    std::wstring path = deep + L"\\" + std::wstring(600, L'b') + L"\\c\\x";
    file_make_dirs(path.c_str());
    EXPECT_EQ(1, file_is_directory(deep.c_str()));
}

TEST_F(FileTest, ResolveShortcut)
{
    std::wstring lnk = dir + L"\\photo.lnk";
    ASSERT_TRUE(test_make_shortcut(lnk, file.c_str()));

    wchar_t out[260] = L"untouched";
    EXPECT_EQ(1, file_resolve_shortcut(out, lnk.c_str()));
    EXPECT_TRUE(text_equal_nocase(file.c_str(), out)) << out;

    // The same buffer as source and destination.
    wchar_t both[260];
    lstrcpyW(both, lnk.c_str());
    EXPECT_EQ(1, file_resolve_shortcut(both, both));
    EXPECT_TRUE(text_equal_nocase(file.c_str(), both)) << both;
}

TEST_F(FileTest, ResolveShortcutFailuresLeaveTheOutputAlone)
{
    std::wstring empty_lnk = dir + L"\\nothing.lnk";
    ASSERT_TRUE(test_make_shortcut(empty_lnk, nullptr));
    std::wstring not_lnk = dir + L"\\fake.lnk";
    ASSERT_TRUE(test_write_file(not_lnk, "not a shortcut at all", 21));

    const std::wstring cases[] = {empty_lnk, not_lnk, dir + L"\\missing.lnk"};
    for (const std::wstring &c : cases) {
        wchar_t out[260] = L"untouched";
        EXPECT_EQ(0, file_resolve_shortcut(out, c.c_str())) << c;
        EXPECT_STREQ(L"untouched", out) << c;
    }
    wchar_t out[260] = L"untouched";
    EXPECT_EQ(0, file_resolve_shortcut(out, nullptr));
    EXPECT_EQ(0, file_resolve_shortcut(nullptr, file.c_str()));
}

TEST_F(FileTest, FollowShortcutOnlyForLnkNames)
{
    std::wstring lnk = dir + L"\\photo.lnk";
    ASSERT_TRUE(test_make_shortcut(lnk, file.c_str()));
    std::wstring broken = dir + L"\\broken.lnk";
    ASSERT_TRUE(test_write_file(broken, "not a shortcut at all", 21));
    std::wstring upper = dir + L"\\PHOTO.LNK"; // the same file: the name's case decides, not the file
    const struct {
        std::wstring path;
        int rc;
        std::wstring after; // empty: unchanged
    } cases[] = {
        {lnk, 1, file}, {broken, 0, L""}, {upper, 1, L""}, {file, 1, L""}, {dir + L"\\a.lnk\\b.dng", 1, L""},
    };
    for (const auto &c : cases) {
        wchar_t path[260];
        wcscpy(path, c.path.c_str());
        EXPECT_EQ(c.rc, file_follow_shortcut(path)) << c.path;
        EXPECT_TRUE(text_equal_nocase((c.after.empty() ? c.path : c.after).c_str(), path)) << c.path << " -> " << path;
    }
}

// The one rule of what is followed as a shortcut: the text from the name's last '.', with or without case.
TEST(FileShortcutName, TheNamesEndingDecidesUnderEachRule)
{
    const struct {
        const wchar_t *path;
        int with_case, any_case;
    } cases[] = {
        {L"C:\\pics\\photo.lnk", 1, 1},
        {L"C:\\pics\\PHOTO.LNK", 0, 1},
        {L"C:\\pics\\photo.Lnk", 0, 1},
        {L".lnk", 1, 1},
        {L"lnk", 0, 0},
        {L"C:\\a.lnk\\b.dng", 0, 0},
        {L"C:/x/a.lnk", 1, 1},
        {L"C:\\pics\\photo.lnk.dng", 0, 0},
        {L"C:\\pics\\photo.lnkx", 0, 0},
        {L"C:\\pics.lnk\\photo", 0, 0},
        {L"", 0, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.with_case, file_names_shortcut(c.path, FILE_LNK_WITH_CASE)) << c.path;
        EXPECT_EQ(c.any_case, file_names_shortcut(c.path, FILE_LNK_ANY_CASE)) << c.path;
    }
    EXPECT_EQ(0, file_names_shortcut(nullptr, FILE_LNK_ANY_CASE));
}

TEST_F(FileTest, ResolveShortcutKeepsTheCallersApartment)
{
    // A thread already in the multithreaded apartment cannot enter a single-threaded one; the call must
    // still work and must not take down the caller's own initialisation.
    std::wstring lnk = dir + L"\\mta.lnk";
    ASSERT_TRUE(test_make_shortcut(lnk, file.c_str()));
    int resolved = -1;
    HRESULT after = E_FAIL;
    std::thread t([&] {
        if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)))
            return;
        wchar_t out[260];
        resolved = file_resolve_shortcut(out, lnk.c_str());
        IUnknown *obj = nullptr;
        after = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, (void **)&obj);
        if (obj)
            obj->Release();
        CoUninitialize();
    });
    t.join();
    EXPECT_EQ(1, resolved);
    EXPECT_EQ(S_OK, after);
}

// The disk-only opener: which paths it refuses before opening, which after, and that a pipe server
// listening under a refused name is never reached.
TEST_F(FileTest, OpenDiskRefusesDevicesAndPipes)
{
    test_pipe pipe(L"open_disk");
    ASSERT_NE(INVALID_HANDLE_VALUE, pipe.server);
    const wchar_t *pipe_name = pipe.name.c_str();

    struct open_case {
        std::wstring path;
        int status;
    } cases[] = {
        {file, FILE_OPEN_OK},
        {dir + L"/photo.cr2", FILE_OPEN_OK},
        {dir, FILE_OPEN_MISSING},
        {dir + L"\\missing.cr2", FILE_OPEN_MISSING},
        {L"ab", FILE_OPEN_MISSING},
        {L"C:\\" + std::wstring(257, L'x'), FILE_OPEN_MISSING}, // 260 characters
        {pipe.path, FILE_OPEN_NOT_DISK},
        {std::wstring(L"//./pipe/") + pipe_name, FILE_OPEN_NOT_DISK},
        {std::wstring(L"\\\\127.0.0.1\\pipe\\") + pipe_name, FILE_OPEN_NOT_DISK},
        {std::wstring(L"\\\\localhost\\PIPE\\") + pipe_name, FILE_OPEN_NOT_DISK},
        {std::wstring(L"\\\\localhost\\\\pipe\\") + pipe_name, FILE_OPEN_NOT_DISK}, // a doubled separator
        {std::wstring(L"\\\\127.0.0.1//pipe/") + pipe_name, FILE_OPEN_NOT_DISK},
        {L"\\\\server\\mailslot\\x", FILE_OPEN_NOT_DISK},
        {L"\\\\?\\" + file, FILE_OPEN_NOT_DISK},
        {L"\\??\\" + file, FILE_OPEN_NOT_DISK},
        {L"\\\\.\\NUL", FILE_OPEN_NOT_DISK},
        {L"NUL", FILE_OPEN_NOT_DISK},
        {L"\\\\server\\pipes\\photo.cr2", FILE_OPEN_MISSING}, // a share named like a pipe folder, not one
    };
    for (const open_case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.path.begin(), c.path.end()));
        int status = -1;
        HANDLE h = file_open_disk(c.path.c_str(), &status);
        EXPECT_EQ(c.status, status);
        EXPECT_EQ(c.status == FILE_OPEN_OK, h != INVALID_HANDLE_VALUE);
        if (h != INVALID_HANDLE_VALUE) {
            char buf[8] = {};
            DWORD got = 0;
            EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &got, nullptr));
            EXPECT_EQ(std::string("raw"), std::string(buf, got));
            CloseHandle(h);
        }
        EXPECT_EQ(c.status == FILE_OPEN_OK, file_exists(c.path.c_str()) == 1);
    }
    int status = -1;
    EXPECT_EQ(INVALID_HANDLE_VALUE, file_open_disk(nullptr, &status));
    EXPECT_EQ(FILE_OPEN_MISSING, status);

    EXPECT_TRUE(pipe.still_listening()) << "a client reached the pipe";
}

// A name is read as a shortcut only when it is a file on a disk: a pipe server listening under a name
// that ends in ".lnk" is never reached, in any spelling, and device names are not read either.
TEST_F(FileTest, ShortcutsAreReadOnlyFromFilesOnADisk)
{
    test_pipe pipe(L"lnk", L".lnk");
    ASSERT_NE(INVALID_HANDLE_VALUE, pipe.server);
    const std::wstring refused[] = {
        pipe.path,
        L"//./pipe/" + pipe.name,
        L"\\\\.\\PIPE\\" + pipe.name,
        L"\\\\localhost\\pipe\\" + pipe.name,
        L"\\\\127.0.0.1\\pipe\\" + pipe.name,
        L"\\\\?\\pipe\\" + pipe.name,
        L"\\\\.\\GLOBALROOT\\Device\\NamedPipe\\" + pipe.name,
        L"NUL.lnk",
        L"\\\\.\\NUL",
    };
    for (const std::wstring &c : refused) {
        SCOPED_TRACE(testing::Message() << std::string(c.begin(), c.end()));
        wchar_t out[260] = L"untouched";
        EXPECT_EQ(0, file_resolve_shortcut(out, c.c_str()));
        EXPECT_STREQ(L"untouched", out);
        wchar_t path[260];
        wcscpy(path, c.c_str());
        bool lnk_name = c.size() > 4 && c.compare(c.size() - 4, 4, L".lnk") == 0;
        EXPECT_EQ(lnk_name ? 0 : 1, file_follow_shortcut(path));
        EXPECT_EQ(c, std::wstring(path));
    }
    EXPECT_TRUE(pipe.still_listening()) << "a client reached the pipe";

    // A shortcut on a disk whose target is the pipe: the target is read, not opened, and the opener
    // refuses it as it refuses the name typed out.
    std::wstring lnk = dir + L"\\to_pipe.lnk";
    ASSERT_TRUE(test_make_shortcut(lnk, pipe.path.c_str()));
    wchar_t path[260];
    wcscpy(path, lnk.c_str());
    EXPECT_EQ(1, file_follow_shortcut(path));
    EXPECT_TRUE(text_equal_nocase(pipe.path.c_str(), path)) << path;
    EXPECT_EQ(FILE_OPEN_NOT_DISK, file_disk_status(path));
    EXPECT_TRUE(pipe.still_listening()) << "a client reached the pipe";
}
