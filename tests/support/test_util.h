// Helpers shared by the test programs.
#pragma once
#include <windows.h>
#include <stdint.h>
#include <string>

// Folder of the running test program (the build's bin folder), without a trailing separator.
std::wstring test_bin_dir();

// A new empty folder under the temporary folder, removed with its files by test_remove_tree.
std::wstring test_make_temp_dir(const wchar_t *tag);
void test_remove_tree(const std::wstring &dir);

// Whole-file helpers.
bool test_write_file(const std::wstring &path, const void *data, size_t size);
std::string test_read_file(const std::wstring &path);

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
