// Helpers shared by the test programs.
#pragma once
#include <windows.h>
#include <stdint.h>
#include <string>
#include <vector>

// Folder of the running test program (the build's bin folder), without a trailing separator.
std::wstring test_bin_dir();

// A new empty folder under the temporary folder, removed with its files by test_remove_tree.
std::wstring test_make_temp_dir(const wchar_t *tag);
void test_remove_tree(const std::wstring &dir);

// Names of the entries in dir ("." and ".." left out), sorted; empty when dir cannot be listed.
std::vector<std::wstring> test_list_dir(const std::wstring &dir);

// Whole-file helpers.
bool test_write_file(const std::wstring &path, const void *data, size_t size);
std::string test_read_file(const std::wstring &path);

// A symbolic link at link to the file or folder target. Under Wine, whose CreateSymbolicLinkW makes none, it is a
// link of the host's file system, which Wine's programs open as the file it leads to; elsewhere the
// system's own. False when none could be made.
bool test_make_symlink(const std::wstring &link, const std::wstring &target);
// Removes the link itself, never what it leads to (DeleteFileW under Wine would delete the target).
void test_remove_symlink(const std::wstring &link);

// Bytes committed to this process alone (its private committed regions, walked one by one): what it
// holds of the system's memory, touched or not. Blocks of a megabyte and more go back to the system
// when freed, so a buffer held or given back shows here.
size_t test_private_committed_bytes();

// Blocks the C runtime's heap holds in use at this moment (malloc, calloc, new), walked one by one:
// a single small block lost shows here, where committed bytes would not move. The count is only
// meaningful while no other thread allocates.
size_t test_heap_live_blocks();

// A xorshift generator for test pictures and blocks: the same sequence on every run and build.
struct test_xorshift {
    uint32_t s;
    uint32_t next()
    {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
};
