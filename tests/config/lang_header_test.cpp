// Language file headers (human, machine, no description, UTF-16) and where an installed language file goes.
#include <gtest/gtest.h>

#include <string>

#include "lang_header.h"
#include "test_util.h"
#include "xlat_table.h"

namespace {

std::string utf16(const wchar_t *text)
{
    return std::string((const char *)text, wcslen(text) * sizeof(wchar_t));
}

TEST(LangHeader, KindAndDescription)
{
    std::wstring dir = test_make_temp_dir(L"langhdr");
    struct {
        const char *name;
        std::string bytes;
        int kind;
        const wchar_t *desc;
    } cases[] = {
        {"human",
         "#TYPE=Human translation\r\n#DESC=Deutsch (Deutschland)\r\nOpen=\xc3\x96"
         "ffnen\r\n",
         1, L"Deutsch (Deutschland)"},
        {"machine",
         "#TYPE=machine\n#DESC=Fran\xc3\xa7"
         "ais\n",
         -1,
         L"Fran\x00e7"
         L"ais"},
        {"no type", "#DESC=Only a description", -1, L"Only a description"},
        {"short type word", "#TYPE=hum\r\n#DESC=x\r\n", -1, L"x"},
        {"no description", "#TYPE=HUMAN\r\nOpen=Auf\r\n", 0, L""},
        {"utf16", utf16(L"\xFEFF#TYPE=hUmAn\r\n#DESC=Espa\x00f1ol\r\n"), 1, L"Espa\x00f1ol"},
        {"empty description", "#TYPE=human\r\n#DESC=\r\nx=y\r\n", 1, L""},
    };
    for (auto &c : cases) {
        std::wstring path = dir + L"\\case.lang";
        ASSERT_TRUE(test_write_file(path, c.bytes.data(), c.bytes.size()));
        wchar_t desc[LANG_DESC_LIST_CHARS] = L"stale";
        EXPECT_EQ(c.kind, lang_read_header(path.c_str(), desc, LANG_DESC_LIST_CHARS)) << c.name;
        EXPECT_STREQ(c.desc, desc) << c.name;
    }
    wchar_t desc[8] = L"stale";
    EXPECT_EQ(0, lang_read_header((dir + L"\\missing.lang").c_str(), desc, 8));
    EXPECT_STREQ(L"", desc);
    // The description is cut to the capacity.
    std::string longer = "#TYPE=human\r\n#DESC=abcdefghij\r\n";
    ASSERT_TRUE(test_write_file(dir + L"\\long.lang", longer.data(), longer.size()));
    wchar_t small[5];
    EXPECT_EQ(1, lang_read_header((dir + L"\\long.lang").c_str(), small, 5));
    EXPECT_STREQ(L"abcd", small);
    test_remove_tree(dir);
}

// The header is the top of the file: a large file is read no further (120 MB froze the list), and a
// description below the top is not looked for.
TEST(LangHeader, OnlyTheTopOfTheFileIsRead)
{
    std::wstring dir = test_make_temp_dir(L"langtop");
    std::string top = "#TYPE=human\r\n#DESC=Large file\r\n#XLAT_BEGIN\r\n";
    while (top.size() < 300) // past the encoding probe, so that the zero bytes after it end the text
        top += "Open=Offen\r\n";
    std::wstring large = dir + L"\\large.lang";
    ASSERT_TRUE(test_write_file(large, top.data(), top.size()));
    HANDLE h = CreateFileW(large.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    LARGE_INTEGER size;
    size.QuadPart = 120ll << 20;
    EXPECT_TRUE(SetFilePointerEx(h, size, nullptr, FILE_BEGIN) && SetEndOfFile(h)); // sparse where it can be
    CloseHandle(h);
    wchar_t desc[LANG_DESC_LIST_CHARS];
    EXPECT_EQ(1, lang_read_header(large.c_str(), desc, LANG_DESC_LIST_CHARS));
    EXPECT_STREQ(L"Large file", desc);

    struct {
        size_t at; // where the description line starts
        int kind;
    } cases[] = {{XLAT_HEAD_MAX_BYTES - 64, 1}, {XLAT_HEAD_MAX_BYTES, 0}, {XLAT_HEAD_MAX_BYTES * 3, 0}};
    for (auto c : cases) {
        std::string text = "#TYPE=human\r\n";
        text.append(c.at - text.size(), 'x');
        text += "#DESC=Far down\r\n";
        std::wstring path = dir + L"\\far.lang";
        ASSERT_TRUE(test_write_file(path, text.data(), text.size()));
        EXPECT_EQ(c.kind, lang_read_header(path.c_str(), desc, LANG_DESC_LIST_CHARS)) << c.at;
        EXPECT_STREQ(c.kind ? L"Far down" : L"", desc) << c.at;
    }
    test_remove_tree(dir);
}

TEST(LangInstall, TargetIsTheNamePartInsideTheFolder)
{
    struct {
        const wchar_t *source;
        const wchar_t *target; // null: refused
    } cases[] = {
        {L"C:\\files\\Deutsch.lang", L"C:\\L\\Deutsch.lang"},
        {L"C:\\files\\sub/Deutsch.lang", L"C:\\L\\Deutsch.lang"},
        {L"C:/files/x\\y/Dansk.lang", L"C:\\L\\Dansk.lang"},
        {L"Plain.lang", L"C:\\L\\Plain.lang"},
        {L"C:\\files\\..", nullptr},
        {L"..", nullptr},
        {L"C:\\files\\.", nullptr},
        {L"C:\\files\\", nullptr},
        {L"C:\\files/", nullptr},
        {L"C:evil.lang", nullptr},
    };
    for (auto c : cases) {
        wchar_t out[260];
        EXPECT_EQ(c.target ? 1 : 0, lang_install_target(c.source, L"C:\\L", out)) << c.source;
        if (c.target) {
            EXPECT_STREQ(c.target, out) << c.source;
        }
    }
    // A join that does not fit is refused, one that just fits is taken.
    std::wstring folder = L"C:\\" + std::wstring(240, L'f');
    std::wstring fits = std::wstring(259 - folder.size() - 1 - 5, L'n') + L".lang";
    wchar_t out[260];
    EXPECT_EQ(1, lang_install_target((L"D:\\" + fits).c_str(), folder.c_str(), out));
    EXPECT_EQ(259u, wcslen(out));
    EXPECT_EQ(0, lang_install_target((L"D:\\x" + fits).c_str(), folder.c_str(), out));
}

} // namespace
