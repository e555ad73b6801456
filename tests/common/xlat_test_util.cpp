// Helpers of the translator tests.
#include "xlat_test_util.h"

#include <windows.h>

#include "test_util.h"
#include "xlat_table.h"

bool xlat_test_write(const std::wstring &path, const std::wstring &text, bool utf16)
{
    if (utf16) {
        std::string bytes;
        for (wchar_t c : text) {
            bytes.push_back((char)(c & 0xFF));
            bytes.push_back((char)(c >> 8));
        }
        return test_write_file(path, bytes.data(), bytes.size());
    }
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), (int)text.size(), nullptr, 0, nullptr, nullptr);
    std::string bytes((size_t)n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), (int)text.size(), &bytes[0], n, nullptr, nullptr);
    return test_write_file(path, bytes.data(), bytes.size());
}

xlat_test_file::xlat_test_file(const std::wstring &text, bool utf16)
    : dir(test_make_temp_dir(L"xlat")), path(dir + L"\\test.lang")
{
    xlat_test_write(path, text, utf16);
}

xlat_test_file::~xlat_test_file()
{
    test_remove_tree(dir);
}

bool xlat_test_load_lines(const std::vector<std::wstring> &lines)
{
    std::wstring text = L"#TYPE=human\r\n#DESC=test\r\n#XLAT_BEGIN\r\n";
    for (const std::wstring &l : lines)
        text += l + L"\r\n";
    xlat_test_file f(text);
    return xlat_load_file(f.path.c_str()) == 1;
}

std::vector<std::pair<std::wstring, std::wstring>> xlat_test_entries()
{
    std::vector<std::pair<std::wstring, std::wstring>> out;
    for (int i = 0; i < XLAT_SLOTS && xlat_lang_table.keys[i]; ++i)
        out.emplace_back(xlat_lang_table.keys[i], xlat_lang_table.values[i]);
    return out;
}

std::wstring xlat_test_translate(const std::wstring &src, size_t capacity)
{
    std::wstring out(capacity, L'\0');
    xlat_translate_text(&out[0], out.size(), src.c_str());
    return out.c_str();
}

std::wstring xlat_test_sample_path()
{
    return test_bin_dir() + L"\\fixtures\\Deutsch.lang";
}
