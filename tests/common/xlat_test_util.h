// Helpers of the translator tests: language files written on the fly, and the loaded table read back.
#pragma once
#include <string>
#include <utility>
#include <vector>

// Writes text to path as UTF-8 (utf16 false) or UTF-16 little-endian without a byte-order mark.
bool xlat_test_write(const std::wstring &path, const std::wstring &text, bool utf16);

// A language file in a temporary folder, removed with it.
struct xlat_test_file {
    std::wstring dir, path;
    explicit xlat_test_file(const std::wstring &text, bool utf16 = false);
    ~xlat_test_file();
};

// Loads a table whose block holds exactly these lines (joined by CR LF after "#XLAT_BEGIN").
bool xlat_test_load_lines(const std::vector<std::wstring> &lines);

// The loaded table as (source, translation) pairs in file order.
std::vector<std::pair<std::wstring, std::wstring>> xlat_test_entries();

// xlat_translate_text into a buffer of the given capacity.
std::wstring xlat_test_translate(const std::wstring &src, size_t capacity = 65536);

// The partial German table kept as a fixture beside the test programs.
std::wstring xlat_test_sample_path();
