// Reading language files: encodings, the table block, its limits, truncated files and refused files.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>

#include "fnv_collisions.h"
#include "test_util.h"
#include "xlat_internal.h"
#include "xlat_table.h"
#include "xlat_test_util.h"

using entries = std::vector<std::pair<std::wstring, std::wstring>>;

namespace {

struct XlatParse : ::testing::Test {
    void TearDown() override { xlat_unload(); }
};

struct block_case {
    const char *name;
    const wchar_t *text; // the whole file
    int loaded;          // xlat_load_file's result
    entries expect;
};

} // namespace

TEST_F(XlatParse, TableLines)
{
    const std::wstring head = L"#TYPE=human\r\n#DESC=d\r\n#XLAT_BEGIN\r\n";
    const block_case cases[] = {
        {"blanks around both parts", L"#XLAT_BEGIN\n  Open  =  Ouvrir  \n", 1, {{L"Open", L"Ouvrir"}}},
        {"tabs trimmed too", L"#XLAT_BEGIN\n\tTab\t=\tTab value\t\n", 1, {{L"Tab", L"Tab value"}}},
        {"third part ignored", L"#XLAT_BEGIN\na=b=c\n", 1, {{L"a", L"b"}}},
        {"run of equals", L"#XLAT_BEGIN\na==b\n", 1, {{L"a", L"b"}}},
        {"leading equals skipped", L"#XLAT_BEGIN\na=b\n==c=d\n", 1, {{L"a", L"b"}, {L"c", L"d"}}},
        {"line without equals ends", L"#XLAT_BEGIN\na=b\nno equals\nx=y\n", 1, {{L"a", L"b"}}},
        {"blank line ends", L"#XLAT_BEGIN\na=b\n   \nx=y\n", 1, {{L"a", L"b"}}},
        {"only equals ends", L"#XLAT_BEGIN\na=b\n===\nx=y\n", 1, {{L"a", L"b"}}},
        {"nothing after equals ends", L"#XLAT_BEGIN\nabc=\nx=y\n", 1, {}},
        {"blank translation kept empty", L"#XLAT_BEGIN\nabc= \nx=y\n", 1, {{L"abc", L""}, {L"x", L"y"}}},
        {"end tag", L"#XLAT_BEGIN\na=b\n#XLAT_END\nx=y\n", 1, {{L"a", L"b"}}},
        {"end tag inside a line", L"#XLAT_BEGIN\na=b\nc=d #XLAT_END\nx=y\n", 1, {{L"a", L"b"}}},
        {"end tag as last line without break", L"#XLAT_BEGIN\na=b\r\n#XLAT_END", 1, {{L"a", L"b"}}},
        {"end tag compared with case", L"#XLAT_BEGIN\na=b\n#xlat_end=x\n", 1, {{L"a", L"b"}, {L"#xlat_end", L"x"}}},
        {"last line kept whole", L"#XLAT_BEGIN\na=b\r\nlast=line", 1, {{L"a", L"b"}, {L"last", L"line"}}},
        {"runs of breaks are one",
         L"#XLAT_BEGIN\na=b\r\n\r\n\n\rc=d\re=f\n",
         1,
         {{L"a", L"b"}, {L"c", L"d"}, {L"e", L"f"}}},
        {"block starts at the first letter",
         L"#XLAT_BEGIN junk=x\r\n\r\n  12 == 3 ;\r\nSave=Enregistrer\n",
         1,
         {{L"Save", L"Enregistrer"}}},
        {"first occurrence of the tag", L"x #XLAT_BEGIN\na=b\n#XLAT_BEGIN\nc=d\n", 1, {{L"a", L"b"}}},
        {"header and text before the block ignored",
         L"#TYPE=x\r\nOpen=Nope\r\n#XLAT_BEGIN\r\nOpen=Ouvrir\r\n",
         1,
         {{L"Open", L"Ouvrir"}}},
        {"no end tag: read to the end", L"#XLAT_BEGIN\na=b\nc=d", 1, {{L"a", L"b"}, {L"c", L"d"}}},
        {"empty block", L"#XLAT_BEGIN\n", 1, {}},
        {"block of non-letters", L"#XLAT_BEGIN\n 1=2\n", 1, {}},
        {"no begin tag", L"Open=Ouvrir\n", 0, {}},
        {"no line feed after the tag", L"#XLAT_BEGIN Open=Ouvrir\r", 0, {}},
        {"empty file", L"", 0, {}},
    };
    for (const block_case &c : cases) {
        SCOPED_TRACE(c.name);
        for (bool utf16 : {false, true}) {
            SCOPED_TRACE(utf16 ? "UTF-16" : "UTF-8");
            xlat_test_file f(c.text, utf16);
            EXPECT_EQ(c.loaded, xlat_load_file(f.path.c_str()));
            EXPECT_EQ(c.loaded, xlat_is_active());
            EXPECT_EQ(c.expect, xlat_test_entries());
            xlat_unload();
        }
        // The same block after a header gives the same table.
        if (c.loaded && wcsncmp(c.text, L"#XLAT_BEGIN\n", 12) == 0) {
            xlat_test_file f(head + (c.text + 12));
            EXPECT_EQ(1, xlat_load_file(f.path.c_str()));
            EXPECT_EQ(c.expect, xlat_test_entries());
        }
    }
}

TEST_F(XlatParse, LineWithoutEqualsIsNeverFound)
{
    ASSERT_TRUE(xlat_test_load_lines({L"Open=Ouvrir", L"Broken", L"Save=Enregistrer"}));
    wchar_t out[XLAT_PHRASE_CHARS] = L"untouched";
    EXPECT_EQ(0, xlat_lookup(out, L"Broken", 0));
    EXPECT_EQ(0, xlat_lookup(out, L"Save", 0));
    EXPECT_STREQ(L"untouched", out);
    EXPECT_EQ(1, xlat_lookup(out, L"Open", 0));
    EXPECT_STREQ(L"Ouvrir", out);
}

TEST_F(XlatParse, Utf8AndUtf16GiveTheSameTable)
{
    // The sample file holds umlauts, so the UTF-8 decoding is exercised, not just ASCII.
    std::string bytes = test_read_file(xlat_test_sample_path());
    ASSERT_FALSE(bytes.empty());
    ASSERT_EQ(1, xlat_load_file(xlat_test_sample_path().c_str()));
    entries from_utf8 = xlat_test_entries();
    ASSERT_GT(from_utf8.size(), 20u);
    EXPECT_EQ((std::pair<std::wstring, std::wstring>(L"Open", L"\u00D6ffnen")), from_utf8[1]);

    int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), (int)bytes.size(), nullptr, 0);
    std::wstring text((size_t)n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), (int)bytes.size(), &text[0], n);
    for (const std::wstring &prefix : {std::wstring(), std::wstring(1, L'\xFEFF')}) {
        xlat_test_file f(prefix + text, true);
        ASSERT_EQ(1, xlat_load_file(f.path.c_str()));
        EXPECT_EQ(from_utf8, xlat_test_entries());
    }
}

TEST_F(XlatParse, EncodingDetection)
{
    struct bytes_case {
        const char *name;
        std::string bytes;
        std::wstring text;
    };
    const bytes_case cases[] = {
        // Fewer than 4 zero bytes: UTF-8, and the text ends at the first zero byte.
        {"short UTF-16 read as UTF-8", std::string("A\0B\0C\0", 6), L"A"},
        {"4 zeros: UTF-16", std::string("A\0B\0C\0D\0", 8), L"ABCD"},
        {"odd UTF-16 length", std::string("A\0B\0C\0D\0E", 9), L"ABCDE"},
        {"UTF-8 multibyte",
         "Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x82\xAC \xF0\x9F\x98\x80",
         L"Gr\u00FC\u00DFe \u20AC \U0001F600"},
        {"zeros only after 256 bytes", std::string(256, 'a') + std::string("\0\0\0\0b", 5), std::wstring(256, L'a')},
        {"empty", std::string(), L""},
    };
    std::wstring dir = test_make_temp_dir(L"xlatenc");
    for (const bytes_case &c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring path = dir + L"\\f.lang";
        ASSERT_TRUE(test_write_file(path, c.bytes.data(), c.bytes.size()));
        wchar_t *text = xlat_read_text_file(path.c_str());
        ASSERT_NE(nullptr, text);
        EXPECT_EQ(c.text, std::wstring(text));
        GlobalFree(text);
    }
    test_remove_tree(dir);
}

TEST_F(XlatParse, AtMost65535Entries)
{
    std::vector<std::wstring> lines;
    for (int i = 0; i < 65536; ++i)
        lines.push_back(L"key" + std::to_wstring(i) + L"=value" + std::to_wstring(i));
    ASSERT_TRUE(xlat_test_load_lines(lines));
    entries e = xlat_test_entries();
    ASSERT_EQ(65535u, e.size());
    EXPECT_EQ(L"key65534", e.back().first);
    EXPECT_EQ(nullptr, xlat_lang_table.keys[65535]);
    wchar_t out[XLAT_PHRASE_CHARS];
    EXPECT_EQ(1, xlat_lookup(out, L"key65534", 0));
    EXPECT_STREQ(L"value65534", out);
    EXPECT_EQ(0, xlat_lookup(out, L"key65535", 0));
}

TEST_F(XlatParse, LongLinesAreCutAt1023Characters)
{
    // The translation is cut so that the whole line keeps 1,023 characters; the next line still loads.
    std::wstring long_value(1998, L'x');
    std::wstring far_equals = std::wstring(1500, L'k') + L"=late";
    ASSERT_TRUE(xlat_test_load_lines({L"k=" + long_value, L"next=line"}));
    entries e = xlat_test_entries();
    ASSERT_EQ(2u, e.size());
    EXPECT_EQ(L"k", e[0].first);
    EXPECT_EQ(std::wstring(1021, L'x'), e[0].second);
    EXPECT_EQ((std::pair<std::wstring, std::wstring>(L"next", L"line")), e[1]);
    wchar_t out[XLAT_PHRASE_CHARS];
    EXPECT_EQ(1, xlat_lookup(out, L"k", 0));
    EXPECT_EQ(1021u, wcslen(out));

    // An '=' beyond the cut is no longer part of the line: it has none and ends the table.
    ASSERT_TRUE(xlat_test_load_lines({L"a=b", far_equals, L"next=line"}));
    EXPECT_EQ((entries{{L"a", L"b"}}), xlat_test_entries());
}

TEST_F(XlatParse, EveryPrefixOfAFileLoadsSafely)
{
    std::wstring text = L"#TYPE=human\r\n#DESC=prefix test\r\n#XLAT_BEGIN\r\n"
                        L"Open=\u00D6ffnen\r\n  Save As = Speichern unter \r\na==b=c\r\n\r\n"
                        L"open file=datei \u00F6ffnen\r\nx= \r\nGr\u00FC\u00DFe=\U0001F600 ok\r\n"
                        L"last=entry\r\n#XLAT_END\r\nafter=end\r\n";
    ASSERT_EQ(1, xlat_load_file(xlat_test_file(text).path.c_str()));
    const entries full = xlat_test_entries();
    ASSERT_EQ(7u, full.size());

    for (bool utf16 : {false, true}) {
        SCOPED_TRACE(utf16 ? "UTF-16" : "UTF-8");
        xlat_test_file f(L"", utf16);
        xlat_test_write(f.path, text, utf16);
        std::string bytes = test_read_file(f.path);
        for (size_t n = 0; n <= bytes.size(); ++n) {
            SCOPED_TRACE(n);
            ASSERT_TRUE(test_write_file(f.path, bytes.data(), n));
            int loaded = xlat_load_file(f.path.c_str());
            ASSERT_EQ(loaded, xlat_is_active());
            entries got = xlat_test_entries();
            // A cut file gives the full table's first entries; only the one the cut runs through may differ.
            ASSERT_LE(got.size(), full.size());
            for (size_t i = 0; i + 1 < got.size(); ++i) {
                ASSERT_EQ(full[i], got[i]);
            }
            if (n == bytes.size()) {
                EXPECT_EQ(full, got);
            }
        }
    }
}

namespace {

// A file of the given size, all but its first bytes a hole: nothing is written but the start.
bool make_sparse(const std::wstring &path, uint64_t size, const std::string &start)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD done = 0;
    WriteFile(h, start.data(), (DWORD)start.size(), &done, nullptr);
    LARGE_INTEGER at;
    at.QuadPart = (LONGLONG)size;
    bool ok = SetFilePointerEx(h, at, nullptr, FILE_BEGIN) && SetEndOfFile(h);
    CloseHandle(h);
    return ok;
}

} // namespace

TEST_F(XlatParse, SizeCapAndRefusedFiles)
{
    std::wstring dir = test_make_temp_dir(L"xlatcap");
    std::wstring big = dir + L"\\big.lang";
    const std::string start("#\0X\0L\0A\0T\0_\0B\0E\0G\0I\0N\0\r\0\n\0a\0=\0b\0", 32);
    // One byte over the cap; a size whose 32-bit size + 4 wraps to 0; one beyond 4 GiB.
    for (uint64_t size : {XLAT_FILE_MAX_BYTES + 1, (uint64_t)0xFFFFFFFCu, (uint64_t)0x100000010ull}) {
        SCOPED_TRACE(size);
        ASSERT_TRUE(make_sparse(big, size, start));
        EXPECT_EQ(nullptr, xlat_read_text_file(big.c_str()));
        EXPECT_EQ(0, xlat_load_file(big.c_str()));
        EXPECT_FALSE(xlat_is_active());
    }
    // The cap itself is a legal size.
    ASSERT_TRUE(make_sparse(big, XLAT_FILE_MAX_BYTES, start));
    EXPECT_EQ(1, xlat_load_file(big.c_str()));
    EXPECT_EQ((entries{{L"a", L"b"}}), xlat_test_entries());
    xlat_unload();
    DeleteFileW(big.c_str());

    std::wstring small = dir + L"\\small.lang";
    ASSERT_TRUE(xlat_test_write(small, L"#XLAT_BEGIN\na=b\n", false));
    std::wstring device_forms[] = {
        L"\\\\?\\" + small,
        L"//?/" + small,
        L"\\??\\" + small,
        L"\\\\.\\NUL",
        L"//./NUL",
        L"NUL",
        L"CON",
        L"\\\\.\\pipe\\kds_xlat_none",
        dir,
        dir + L"\\",
        dir + L"\\missing.lang",
        L"",
    };
    for (const std::wstring &p : device_forms) {
        SCOPED_TRACE(testing::Message() << std::string(p.begin(), p.end()));
        wchar_t *text = xlat_read_text_file(p.c_str());
        EXPECT_EQ(nullptr, text);
        if (text)
            GlobalFree(text);
    }
    EXPECT_EQ(nullptr, xlat_read_text_file(nullptr));
    wchar_t *text = xlat_read_text_file(small.c_str());
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ(L"#XLAT_BEGIN\na=b\n", text);
    GlobalFree(text);
    test_remove_tree(dir);
}

TEST_F(XlatParse, LoadReplacesAndUnloadClears)
{
    ASSERT_TRUE(xlat_test_load_lines({L"Open=Ouvrir", L"Save=Enregistrer"}));
    ASSERT_TRUE(xlat_test_load_lines({L"Open=\u00D6ffnen"}));
    wchar_t out[XLAT_PHRASE_CHARS];
    EXPECT_EQ(0, xlat_lookup(out, L"Save", 0));
    EXPECT_EQ(1, xlat_lookup(out, L"Open", 0));
    EXPECT_STREQ(L"\u00D6ffnen", out);
    // A failed load leaves no language behind, not the earlier one.
    EXPECT_EQ(0, xlat_load_file(L"Z:\\no\\such\\file.lang"));
    EXPECT_FALSE(xlat_is_active());
    EXPECT_EQ(0, xlat_lookup(out, L"Open", 0));
    EXPECT_EQ(1, xlat_unload());
    EXPECT_EQ(nullptr, xlat_lang_table.keys[0]);
}

// Keys made to share one hash under FNV's fixed start (the generator is checked here too): with the
// table's own seed they load like any others, the first of duplicate keys wins, every key finds its
// own translation, and keys of the same hash that are not in the table find nothing.
TEST_F(XlatParse, KeysMadeToCollideLoadAndLookUpLikeOthers)
{
    // A table's lines start at an ASCII letter: the keys share a prefix "k" and collide after it.
    const std::vector<std::wstring> keys = fnv1a_multicollision(L"k", 13);
    ASSERT_EQ(8192u, keys.size());
    const uint32_t shared = fnv1a_standard(keys[0]);
    std::set<std::wstring> distinct(keys.begin(), keys.end());
    EXPECT_EQ(keys.size(), distinct.size());
    for (const std::wstring &k : keys)
        ASSERT_EQ(shared, fnv1a_standard(k));

    // Even-numbered keys go in, twice (the second translation must never be found); odd ones stay out.
    std::vector<std::wstring> lines;
    for (size_t i = 0; i < keys.size(); i += 2)
        lines.push_back(keys[i] + L"=first" + std::to_wstring(i));
    for (size_t i = 0; i < keys.size(); i += 2)
        lines.push_back(keys[i] + L"=second" + std::to_wstring(i));
    ASSERT_TRUE(xlat_test_load_lines(lines));
    wchar_t out[XLAT_PHRASE_CHARS];
    int wrong = 0;
    for (size_t i = 0; i < keys.size() && wrong < 5; ++i) {
        for (int nocase = 0; nocase <= 1; ++nocase) {
            wcscpy(out, L"untouched");
            int found = xlat_lookup(out, keys[i].c_str(), nocase);
            std::wstring want = i % 2 ? L"untouched" : L"first" + std::to_wstring(i);
            if (found != (i % 2 ? 0 : 1) || out != want) {
                ++wrong;
                ADD_FAILURE() << "key " << i << " nocase " << nocase << ": " << found;
            }
        }
    }
    // The answers above would come out right even with one shared hash, only slowly: under the
    // table's own seed the keys must spread (with FNV's fixed start every one of them is the same).
    std::set<uint32_t> spread;
    for (const std::wstring &k : keys)
        spread.insert(xlat_hash(k.c_str(), k.size(), false));
    EXPECT_GT(spread.size(), keys.size() / 2);
    xlat_unload();
}
