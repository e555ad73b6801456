// Installing the shell extension stand-in: fresh, current, newer, missing, and held loaded.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "cfg_state.h"
#include "shx.h"
#include "test_util.h"

namespace {

const wchar_t *const kClsidKey = L"CLSID\\{5B7D2E91-4C3A-4F08-9E61-2A7C0D4B8F13}";

std::wstring windows_file(const wchar_t *name)
{
    wchar_t win[MAX_PATH];
    GetWindowsDirectoryW(win, MAX_PATH);
    return std::wstring(win) + L"\\" + name;
}

std::wstring read_sz(HKEY root, const std::wstring &key, const wchar_t *name = nullptr)
{
    wchar_t value[1024];
    DWORD bytes = sizeof(value);
    if (RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ, nullptr, value, &bytes) != ERROR_SUCCESS)
        return L"<none>";
    return value;
}

std::wstring standin(int build)
{
    return test_bin_dir() + L"\\standins\\kdsshell_" + std::to_wstring(build) + L"\\kdsshell.dll";
}

struct shx_fixture : ::testing::Test {
    std::wstring dir = test_make_temp_dir(L"cfg_shx");
    wchar_t saved[FILE_PATH_CHARS];
    HMODULE held = nullptr;
    void SetUp() override
    {
        wcscpy(saved, cfg_folder);
        wcscpy(cfg_folder, dir.c_str());
        DeleteFileW(windows_file(L"kdsshell.dll").c_str());
        DeleteFileW(windows_file(L"kdsshell.dll.temp").c_str());
        RegDeleteTreeW(HKEY_CLASSES_ROOT, kClsidKey);
    }
    void TearDown() override
    {
        if (held)
            FreeLibrary(held);
        DeleteFileW(windows_file(L"kdsshell.dll").c_str());
        DeleteFileW(windows_file(L"kdsshell.dll.temp").c_str());
        RegDeleteTreeW(HKEY_CLASSES_ROOT, kClsidKey);
        wcscpy(cfg_folder, saved);
        test_remove_tree(dir);
    }
    void provide(int build)
    {
        ASSERT_TRUE(CopyFileW(standin(build).c_str(), (dir + L"\\kdsshell.dll").c_str(), FALSE));
    }
    std::wstring installed_version()
    {
        shx_version v;
        if (!shx_file_version(&v, windows_file(L"kdsshell.dll").c_str()))
            return L"<none>";
        return std::to_wstring(v.part[0]) + L"." + std::to_wstring(v.part[1]) + L"." + std::to_wstring(v.part[2]) +
               L"." + std::to_wstring(v.part[3]);
    }
    void expect_registered()
    {
        EXPECT_EQ(L"KDS Shell Extension", read_sz(HKEY_CLASSES_ROOT, kClsidKey));
        std::wstring server = std::wstring(kClsidKey) + L"\\InProcServer32";
        EXPECT_EQ(windows_file(L"kdsshell.dll"), read_sz(HKEY_CLASSES_ROOT, server));
        EXPECT_EQ(L"Apartment", read_sz(HKEY_CLASSES_ROOT, server, L"ThreadingModel"));
        EXPECT_EQ(L"KDS Thumbnail Handler",
                  read_sz(HKEY_LOCAL_MACHINE,
                          L"Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved",
                          L"{5B7D2E91-4C3A-4F08-9E61-2A7C0D4B8F13}"));
    }
};

TEST_F(shx_fixture, VersionsOfTheStandIns)
{
    shx_version v;
    ASSERT_EQ(1, shx_file_version(&v, standin(1).c_str()));
    EXPECT_EQ(2, v.part[0]);
    EXPECT_EQ(1, v.part[1]);
    EXPECT_EQ(0, v.part[2]);
    EXPECT_EQ(5, v.part[3]);
    ASSERT_EQ(1, shx_file_version(&v, standin(2).c_str()));
    EXPECT_EQ(1, v.part[2]);
    EXPECT_EQ(0, v.part[3]);
    ASSERT_TRUE(test_write_file(dir + L"\\plain.dll", "not a program", 13));
    EXPECT_EQ(0, shx_file_version(&v, (dir + L"\\plain.dll").c_str()));
    EXPECT_EQ(0, shx_file_version(&v, (dir + L"\\missing.dll").c_str()));
}

TEST_F(shx_fixture, FreshThenCurrentThenNewer)
{
    provide(1);
    EXPECT_EQ(0, shx_is_current());
    EXPECT_EQ(1, shx_install());
    EXPECT_EQ(L"2.1.0.5", installed_version());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(windows_file(L"kdsshell.dll.temp").c_str()));
    expect_registered();
    EXPECT_EQ(1, shx_is_current());

    provide(2);
    EXPECT_EQ(0, shx_is_current());
    EXPECT_EQ(1, shx_install());
    EXPECT_EQ(L"2.1.1.0", installed_version());
    EXPECT_EQ(1, shx_is_current());
}

TEST_F(shx_fixture, MissingSourceLeavesNoRegistration)
{
    provide(1);
    ASSERT_EQ(1, shx_install());
    DeleteFileW((dir + L"\\kdsshell.dll").c_str());
    EXPECT_EQ(0, shx_is_current());
    EXPECT_EQ(0, shx_install());
    EXPECT_EQ(L"<none>", read_sz(HKEY_CLASSES_ROOT, kClsidKey));
}

TEST_F(shx_fixture, HeldCopyIsReplacedAtRestart)
{
    provide(1);
    ASSERT_EQ(1, shx_install());
    held = LoadLibraryW(windows_file(L"kdsshell.dll").c_str());
    ASSERT_NE(nullptr, held);
    if (DeleteFileW(windows_file(L"kdsshell.dll").c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND) {
        // This system lets a loaded DLL go; put it back and say so.
        provide(1);
        GTEST_SKIP() << "a loaded DLL can be deleted here";
    }
    const wchar_t *pending_key = L"System\\CurrentControlSet\\Control\\Session Manager";
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, pending_key, L"PendingFileRenameOperations");
    provide(2);
    EXPECT_EQ(-1, shx_install());
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(windows_file(L"kdsshell.dll.temp").c_str()));
    expect_registered();
    // The rename waiting for the restart: the temporary copy onto the final name.
    std::vector<wchar_t> pending(8192);
    DWORD bytes = (DWORD)(pending.size() * sizeof(wchar_t));
    ASSERT_EQ(ERROR_SUCCESS, RegGetValueW(HKEY_LOCAL_MACHINE, pending_key, L"PendingFileRenameOperations",
                                          RRF_RT_REG_MULTI_SZ, nullptr, pending.data(), &bytes));
    std::wstring all(pending.data(), bytes / sizeof(wchar_t));
    EXPECT_NE(std::wstring::npos, all.find(L"kdsshell.dll.temp")) << all;
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, pending_key, L"PendingFileRenameOperations");
}

} // namespace
