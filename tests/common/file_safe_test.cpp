// Files in shared folders: an entry directly inside a folder, where an open file really lies, new
// files made and checked on their handle, and replacing a file by a rename.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>

#include "file_safe.h"
#include "file_util.h"
#include "test_util.h"

namespace {

class FileSafeTest : public testing::Test {
protected:
    void SetUp() override { dir = test_make_temp_dir(L"fsafe"); }
    void TearDown() override
    {
        for (const std::wstring &link : links)
            test_remove_symlink(link);
        test_remove_tree(dir);
    }
    // A symbolic link, removed before the folder is; false when the system makes none.
    bool link(const std::wstring &at, const std::wstring &target)
    {
        if (!test_make_symlink(at, target))
            return false;
        links.push_back(at);
        return true;
    }
    HANDLE open_read(const std::wstring &path)
    {
        return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    }
    std::wstring dir;
    std::vector<std::wstring> links;
};

} // namespace

TEST(FileSafe, PathDirectlyInsideTheFolder)
{
    struct row {
        const wchar_t *path, *folder;
        int inside;
    } rows[] = {
        {L"C:\\Data\\Kds\\a.bin", L"C:\\Data\\Kds", 1},
        {L"C:\\Data\\Kds\\a.bin", L"C:\\Data\\Kds\\\\", 1},
        {L"\\\\?\\c:\\data\\KDS\\A.BIN", L"C:\\Data\\Kds", 1},
        {L"C:\\Daten\\\u00C4rger\\x.bin", L"c:\\daten\\\u00E4RGER", 1}, // names fold beyond A to Z
        {L"\\\\?\\UNC\\srv\\share\\a.bin", L"\\\\srv\\share", 1},
        {L"C:\\Data\\Kds\\sub\\a.bin", L"C:\\Data\\Kds", 0}, // a file in a subfolder
        {L"C:\\Data\\Kds/sub/a.bin", L"C:\\Data\\Kds", 0},
        {L"C:\\Data\\Kds\\", L"C:\\Data\\Kds", 0}, // no name
        {L"C:\\Data\\Kds", L"C:\\Data\\Kds", 0},   // the folder itself
        {L"C:\\Data\\KdsX\\a.bin", L"C:\\Data\\Kds", 0},
        {L"C:\\Data\\a.bin", L"C:\\Data\\Kds", 0},
        {L"C:\\Data\\Kds\\a.bin", L"\\", 0}, // a folder of separators only names none
        {L"\\\\?\\UNC\\srv\\share\\a.bin", L"\\\\srv\\other", 0},
    };
    for (const row &r : rows)
        EXPECT_EQ(r.inside, file_path_inside(r.path, r.folder)) << r.path << " in " << r.folder;
}

TEST_F(FileSafeTest, AnOpenFileLiesOnlyAtItsOwnPath)
{
    const std::wstring sub = dir + L"\\sub", file = sub + L"\\a.txt";
    ASSERT_TRUE(CreateDirectoryW(sub.c_str(), nullptr));
    ASSERT_TRUE(test_write_file(file, "a", 1));
    HANDLE h = open_read(file);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    EXPECT_EQ(1, file_handle_lies_at(h, file.c_str()));
    EXPECT_EQ(1, file_handle_lies_at(h, (dir + L"\\SUB\\A.TXT").c_str()));
    EXPECT_EQ(1, file_handle_lies_at(h, (dir + L"\\sub\\..\\sub\\a.txt").c_str()));
    EXPECT_EQ(0, file_handle_lies_at(h, (dir + L"\\a.txt").c_str()));
    EXPECT_EQ(0, file_handle_lies_at(h, (sub + L"\\b.txt").c_str()));
    EXPECT_EQ(0, file_handle_lies_at(h, L""));
    // A bare name lies in the current folder.
    wchar_t was[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, was);
    ASSERT_TRUE(SetCurrentDirectoryW(sub.c_str()));
    EXPECT_EQ(1, file_handle_lies_at(h, L"a.txt"));
    SetCurrentDirectoryW(dir.c_str());
    EXPECT_EQ(0, file_handle_lies_at(h, L"a.txt"));
    SetCurrentDirectoryW(was);
    EXPECT_EQ(1, file_handle_is_plain_at(h, file.c_str(), 1));
    CloseHandle(h);

    // A second name: plain, but not a file of its own.
    ASSERT_TRUE(CreateHardLinkW((sub + L"\\b.txt").c_str(), file.c_str(), nullptr));
    h = open_read(file);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    EXPECT_EQ(1, file_handle_is_plain_at(h, file.c_str(), 0));
    EXPECT_EQ(0, file_handle_is_plain_at(h, file.c_str(), 1));
    CloseHandle(h);

    // A folder is no plain file, though it lies where its path says.
    h = open_read(sub);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    EXPECT_EQ(1, file_handle_lies_at(h, sub.c_str()));
    EXPECT_EQ(0, file_handle_is_plain_at(h, sub.c_str(), 0));
    CloseHandle(h);
}

TEST_F(FileSafeTest, AFileOpenedThroughALinkDoesNotLieAtTheLink)
{
    const std::wstring target = dir + L"\\target.txt", at = dir + L"\\link.txt";
    ASSERT_TRUE(test_write_file(target, "t", 1));
    if (!link(at, target))
        GTEST_SKIP() << "this system makes no file links";
    HANDLE h = open_read(at);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    EXPECT_EQ(0, file_handle_lies_at(h, at.c_str()));
    EXPECT_EQ(0, file_handle_is_plain_at(h, at.c_str(), 0));
    CloseHandle(h);
}

TEST_F(FileSafeTest, CreateNewRefusesWhatIsAlreadyAtTheName)
{
    const std::wstring victim = dir + L"\\victim.txt";
    ASSERT_TRUE(test_write_file(victim, "victim", 6));
    ASSERT_TRUE(CreateDirectoryW((dir + L"\\folder").c_str(), nullptr));
    std::vector<std::wstring> taken = {victim, dir + L"\\folder"};
    if (link(dir + L"\\link.txt", victim))
        taken.push_back(dir + L"\\link.txt");
    for (const std::wstring &name : taken) {
        SetLastError(0);
        HANDLE h = file_create_new(name.c_str(), 0);
        EXPECT_EQ(INVALID_HANDLE_VALUE, h) << name;
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
        EXPECT_NE(0u, GetLastError()) << name;
    }
    EXPECT_EQ("victim", test_read_file(victim));

    const std::wstring made = dir + L"\\made.bin";
    HANDLE h = file_create_new(made.c_str(), 0);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    EXPECT_EQ(1, file_handle_is_plain_at(h, made.c_str(), 1));
    DWORD done = 0;
    EXPECT_TRUE(WriteFile(h, "new", 3, &done, nullptr));
    CloseHandle(h);
    EXPECT_EQ("new", test_read_file(made));
}

// Deleting a name through a handle of the name itself: a plain file goes; a folder, a second name (when
// one name is asked for) and a link stay, and so does what the link leads to.
TEST_F(FileSafeTest, DeletePlainAtRemovesOnlyAPlainFileAtTheName)
{
    const std::wstring victim = dir + L"\\victim.txt", plain = dir + L"\\plain.txt", twin = dir + L"\\twin.txt";
    ASSERT_TRUE(test_write_file(victim, "victim", 6));
    ASSERT_TRUE(CreateDirectoryW((dir + L"\\folder").c_str(), nullptr));
    ASSERT_TRUE(CreateHardLinkW(twin.c_str(), victim.c_str(), nullptr));
    const bool linked = link(dir + L"\\link.txt", victim);
    const struct {
        std::wstring name;
        int one_name, result;
        bool gone;
    } cases[] = {
        {dir + L"\\folder", 0, 0, false},
        {twin, 1, 0, false},
        {dir + L"\\missing.txt", 1, 1, true},
        {dir + L"\\link.txt", 0, linked ? 0 : 1, !linked},
        {plain, 1, 1, true},
        {twin, 0, 1, true}, // a second name of the victim's data: only the name goes
    };
    ASSERT_TRUE(test_write_file(plain, "plain", 5));
    for (const auto &c : cases) {
        EXPECT_EQ(c.result, file_delete_plain_at(c.name.c_str(), c.one_name)) << c.name;
        EXPECT_EQ(c.gone, GetFileAttributesW(c.name.c_str()) == INVALID_FILE_ATTRIBUTES) << c.name;
    }
    EXPECT_EQ("victim", test_read_file(victim));
}

// A folder on the way that is a link to another folder: the file would land elsewhere.
TEST_F(FileSafeTest, ReplaceRefusesAFolderThatLeadsElsewhere)
{
    const std::wstring elsewhere = dir + L"\\elsewhere", linked = dir + L"\\linked";
    ASSERT_TRUE(CreateDirectoryW(elsewhere.c_str(), nullptr));
    if (!link(linked, elsewhere))
        GTEST_SKIP() << "this system makes no folder links";
    EXPECT_EQ(0, file_replace_bytes(linked.c_str(), L"settings.bin", "1234567", 7));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((elsewhere + L"\\settings.bin").c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((elsewhere + L"\\settings.bin.new").c_str()));

    EXPECT_EQ(1, file_replace_bytes(elsewhere.c_str(), L"settings.bin", "1234567", 7));
    EXPECT_EQ("1234567", test_read_file(elsewhere + L"\\settings.bin"));
}

TEST_F(FileSafeTest, PutInPlaceReplacesTheNameOrLeavesBothAsTheyWere)
{
    const std::wstring temp = dir + L"\\t.tmp", path = dir + L"\\doc.pvx";
    ASSERT_TRUE(test_write_file(path, "old", 3));
    ASSERT_TRUE(test_write_file(temp, "new", 3));
    EXPECT_EQ(1, file_put_in_place(temp.c_str(), path.c_str()));
    EXPECT_EQ("new", test_read_file(path));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(temp.c_str()));

    // A folder at the name cannot be replaced: the temporary file goes, the error stays the rename's.
    const std::wstring folder = dir + L"\\folder.pvx";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    ASSERT_TRUE(test_write_file(temp, "new", 3));
    EXPECT_EQ(0, file_put_in_place(temp.c_str(), folder.c_str()));
    EXPECT_NE(0u, GetLastError());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(temp.c_str()));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(folder.c_str()));
}
