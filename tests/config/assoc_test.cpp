// File associations as Explorer reads them from the registry: ProgIDs, icons, verbs, handler keys,
// and the previous handler of an extension kept and put back.
#include <gtest/gtest.h>
#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

#include "assoc.h"
#include "cfg_state.h"
#include "test_util.h"
#include "util_text.h"

namespace {

const wchar_t *const kThumbA = L"{BB2E617C-0920-11D1-9A0B-00C04FC2D6C1}";
const wchar_t *const kThumbB = L"{E357FCCD-A995-4576-B01F-234630154E96}";
const wchar_t *const kInfoTip = L"{00021500-0000-0000-C000-000000000046}";
const wchar_t *const kClsid = L"{5B7D2E91-4C3A-4F08-9E61-2A7C0D4B8F13}";

// The default (or named) string value of HKCR\key, or "<none>".
std::wstring hkcr(const std::wstring &key, const wchar_t *name = nullptr)
{
    wchar_t value[1024];
    DWORD bytes = sizeof(value);
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), name, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr,
                     value, &bytes) != ERROR_SUCCESS)
        return L"<none>";
    return value;
}

bool hkcr_key_exists(const std::wstring &key)
{
    HKEY k;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS)
        return false;
    RegCloseKey(k);
    return true;
}

// The verbs under ProgID\shell, in the order the registry lists them.
std::vector<std::wstring> verbs(const std::wstring &progid)
{
    std::vector<std::wstring> out;
    HKEY k;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, (progid + L"\\shell").c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS)
        return out;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        DWORD n = 256;
        if (RegEnumKeyExW(k, i, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        out.push_back(name);
    }
    RegCloseKey(k);
    std::sort(out.begin(), out.end());
    return out;
}

std::wstring self_path()
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return self;
}

struct assoc_fixture : ::testing::Test {
    std::wstring dir = test_make_temp_dir(L"cfg_assoc");
    wchar_t saved[FILE_PATH_CHARS];
    void SetUp() override
    {
        wcscpy(saved, cfg_folder);
        wcscpy(cfg_folder, dir.c_str());
        assoc_unregister_all();
    }
    void TearDown() override
    {
        assoc_unregister_all();
        for (const wchar_t *ext : {L".jpg", L".gif", L".bmp", L".pcx", L".dng", L".tga"})
            RegDeleteTreeW(HKEY_LOCAL_MACHINE, (std::wstring(L"Software\\Classes\\") + ext).c_str());
        wcscpy(cfg_folder, saved);
        test_remove_tree(dir);
    }
    std::wstring program(const wchar_t *file) { return L"\"" + dir + L"\\" + file + L"\" \"%1\" "; }
};

struct row_case {
    const wchar_t *ext;
    const wchar_t *desc;
    int icon; // 0: the file is its own icon
    bool thumb, info_tip;
    std::vector<std::wstring> verbs; // sorted
};

TEST_F(assoc_fixture, EachRowWritesWhatTheShellReads)
{
    // Written from the table of file types, independently of the code's table.
    const row_case cases[] = {
        {L".pvx", L"Kaldris Draw KDS Image", 104, true, true, {L"convert", L"open", L"print", L"view"}},
        {L".jpg", L"JPEG/JFIF Image", 106, false, false, {L"convert", L"edit", L"open", L"print"}},
        {L".png", L"PNG Image", 105, false, false, {L"convert", L"edit", L"open", L"print"}},
        {L".gif", L"GIF Image", 113, false, false, {L"convert", L"edit", L"open", L"print"}},
        {L".jp2", L"JPEG-2000 Image", 114, true, false, {L"convert", L"edit", L"open", L"print"}},
        {L".ico", L"Icon", 0, false, false, {L"convert", L"edit", L"open", L"print"}},
        {L".icl", L"Icon Resource Library", 0, true, false, {L"convert", L"edit", L"open", L"print"}},
        {L".psd", L"Adobe Photoshop Document", 105, true, false, {L"convert", L"open", L"print", L"view"}},
        {L".cr2", L"Canon Photo RAW CR2", 116, false, false, {L"open"}},
    };
    for (int i = 0; i < ASSOC_ROWS; ++i)
        assoc_selected[i] = 1;
    assoc_apply_selection();
    for (const row_case &c : cases) {
        std::wstring progid = std::wstring(L"KaldrisDrawKDS.file") + c.ext;
        EXPECT_EQ(progid, hkcr(c.ext)) << c.ext;
        EXPECT_EQ(c.desc, hkcr(progid)) << c.ext;
        std::wstring icon = c.icon ? self_path() + L" ,-" + std::to_wstring(c.icon) : L"%1";
        EXPECT_EQ(icon, hkcr(progid + L"\\DefaultIcon")) << c.ext;
        EXPECT_EQ(c.thumb ? kClsid : L"<none>", hkcr(progid + L"\\shellex\\" + kThumbA)) << c.ext;
        EXPECT_EQ(c.thumb ? kClsid : L"<none>", hkcr(progid + L"\\shellex\\" + kThumbB)) << c.ext;
        EXPECT_EQ(c.info_tip ? kClsid : L"<none>", hkcr(progid + L"\\shellex\\" + kInfoTip)) << c.ext;
        EXPECT_EQ(L"open", hkcr(progid + L"\\shell")) << c.ext;
        EXPECT_EQ(c.verbs, verbs(progid)) << c.ext;
    }
    // Verb texts and command lines: the program path and %1 quoted, then the switches.
    EXPECT_EQ(L"Edit in KDS", hkcr(L"KaldrisDrawKDS.file.pvx\\shell\\open"));
    EXPECT_EQ(program(L"Easel.exe"), hkcr(L"KaldrisDrawKDS.file.pvx\\shell\\open\\command"));
    EXPECT_EQ(program(L"Lightbox.exe"), hkcr(L"KaldrisDrawKDS.file.pvx\\shell\\view\\command"));
    EXPECT_EQ(program(L"Easel.exe") + L"/print", hkcr(L"KaldrisDrawKDS.file.pvx\\shell\\print\\command"));
    EXPECT_EQ(L"Convert in KDS", hkcr(L"KaldrisDrawKDS.file.pvx\\shell\\convert"));
    EXPECT_EQ(L"View in KDS", hkcr(L"KaldrisDrawKDS.file.jpg\\shell\\open"));
    EXPECT_EQ(program(L"Lightbox.exe"), hkcr(L"KaldrisDrawKDS.file.jpg\\shell\\open\\command"));
    EXPECT_EQ(program(L"Easel.exe"), hkcr(L"KaldrisDrawKDS.file.jpg\\shell\\edit\\command"));
    EXPECT_EQ(program(L"Transmute.exe"), hkcr(L"KaldrisDrawKDS.file.jpg\\shell\\convert\\command"));
    EXPECT_EQ(L"Process in KDS", hkcr(L"KaldrisDrawKDS.file.cr2\\shell\\open"));
    EXPECT_EQ(program(L"Develio.exe"), hkcr(L"KaldrisDrawKDS.file.cr2\\shell\\open\\command"));
    for (int i = 0; i < ASSOC_ROWS; ++i) {
        assoc_row row;
        ASSERT_EQ(1, assoc_split_row(assoc_table[i], &row));
        EXPECT_EQ(1, assoc_is_registered(row.ext)) << row.ext;
    }
    EXPECT_EQ(L"", std::wstring(assoc_table[ASSOC_ROWS]));
}

TEST_F(assoc_fixture, ProgramFoundInConfigsFolderIsNamedByItsPath)
{
    ASSERT_TRUE(test_write_file(dir + L"\\Develio.exe", "MZ", 2));
    assoc_register_ext(L"Develio", L".dng", L"Adobe Digital Negative", 116, 0);
    wchar_t found[MAX_PATH];
    ASSERT_EQ(1, assoc_program_path(L"Develio.exe", found));
    EXPECT_EQ(L"\"" + std::wstring(found) + L"\" \"%1\" ", hkcr(L"KaldrisDrawKDS.file.dng\\shell\\open\\command"));
    EXPECT_TRUE(text_equal_nocase(found, (dir + L"\\Develio.exe").c_str())) << found;
}

TEST_F(assoc_fixture, PreviousHandlerIsKeptOnceAndPutBack)
{
    HKEY k;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Classes\\.jpg", 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &k, nullptr));
    // Another program's handler, stored with a type of its own.
    const wchar_t other[] = L"OtherViewer.jpg";
    RegSetValueExW(k, nullptr, 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE *>(other), sizeof(other));
    RegCloseKey(k);

    static const wchar_t upper[] = L".JPG"; // read-only: the extension is lower-cased in a copy
    assoc_register_ext(L"Lightbox", upper, L"JPEG/JFIF Image", 106, 0);
    EXPECT_EQ(L"KaldrisDrawKDS.file.jpg", hkcr(L".jpg"));
    EXPECT_EQ(other, hkcr(L".jpg", L"KaldrisDrawKDS.old.file"));
    assoc_register_ext(L"Lightbox", L".jpg", L"JPEG/JFIF Image", 106, 0);
    EXPECT_EQ(other, hkcr(L".jpg", L"KaldrisDrawKDS.old.file"));

    assoc_unregister_ext(L".jpg");
    EXPECT_EQ(other, hkcr(L".jpg"));
    DWORD type = 0;
    EXPECT_EQ(ERROR_SUCCESS,
              RegGetValueW(HKEY_CLASSES_ROOT, L".jpg", nullptr, RRF_RT_ANY | RRF_NOEXPAND, &type, nullptr, nullptr));
    EXPECT_EQ((DWORD)REG_EXPAND_SZ, type);
    EXPECT_EQ(L"<none>", hkcr(L".jpg", L"KaldrisDrawKDS.old.file"));
    EXPECT_FALSE(hkcr_key_exists(L"KaldrisDrawKDS.file.jpg"));

    // Without a previous handler the suite's default goes and nothing is put in its place.
    assoc_register_ext(L"Lightbox", L".gif", L"GIF Image", 113, 0);
    assoc_unregister_ext(L".gif");
    EXPECT_EQ(L"<none>", hkcr(L".gif"));
    EXPECT_EQ(0, assoc_is_registered(L".gif"));
}

// A stored value: its type and its bytes exactly as the registry holds them.
struct stored_value {
    DWORD type;
    std::string bytes;
    bool operator==(const stored_value &o) const { return type == o.type && bytes == o.bytes; }
};

const stored_value kNoValue = {REG_NONE, "<none>"};

std::ostream &operator<<(std::ostream &os, const stored_value &v)
{
    if (v == kNoValue)
        return os << "no value";
    return os << "type " << v.type << ", " << v.bytes.size() << " bytes";
}

std::wstring ext_key(const wchar_t *ext)
{
    return std::wstring(L"Software\\Classes\\") + ext;
}

stored_value read_value(const wchar_t *ext, const wchar_t *name = nullptr)
{
    HKEY k;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, ext_key(ext).c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS)
        return kNoValue;
    DWORD type = 0, bytes = 0;
    stored_value v = kNoValue;
    if (RegQueryValueExW(k, name, nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS) {
        std::string data(bytes, '\0');
        if (RegQueryValueExW(k, name, nullptr, &type, reinterpret_cast<BYTE *>(&data[0]), &bytes) == ERROR_SUCCESS)
            v = {type, data.substr(0, bytes)};
    }
    RegCloseKey(k);
    return v;
}

void write_value(const wchar_t *ext, const stored_value &v)
{
    HKEY k;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, ext_key(ext).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                             nullptr, &k, nullptr));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(k, nullptr, 0, v.type, reinterpret_cast<const BYTE *>(v.bytes.data()),
                                            (DWORD)v.bytes.size()));
    RegCloseKey(k);
}

// A string value's bytes with the terminator, as a program writes it.
stored_value sz(const std::wstring &text, DWORD type = REG_SZ)
{
    return {type, std::string(reinterpret_cast<const char *>(text.c_str()), (text.size() + 1) * sizeof(wchar_t))};
}

void register_row(const wchar_t *ext)
{
    for (int i = 0; i < ASSOC_ROWS; ++i) {
        assoc_row row;
        assoc_split_row(assoc_table[i], &row);
        if (wcscmp(row.ext, ext) == 0) {
            assoc_register_ext(row.program, row.ext, row.desc, assoc_icon_number(row.switches),
                               assoc_has_thumb(row.switches));
            return;
        }
    }
    FAIL() << "no row for " << ext;
}

// Whatever another program left as an extension's handler is kept whole and put back exactly: a text
// far longer than any name buffer, a string of odd length, a number, raw bytes.
TEST_F(assoc_fixture, PreviousHandlerOfAnyKindAndSizeComesBackExactly)
{
    std::wstring huge(5000, L'x');
    huge = L"Huge.Viewer." + huge.substr(12); // 5,000 characters and the terminator: 10,002 bytes
    const DWORD number = 0x12345678;
    const struct {
        const wchar_t *what;
        stored_value value;
    } cases[] = {
        {L"10,002-byte string", sz(huge)},
        {L"odd-length string", {REG_SZ, std::string("O\0t\0h\0e", 7)}},
        {L"number", {REG_DWORD, std::string(reinterpret_cast<const char *>(&number), 4)}},
        {L"raw bytes", {REG_BINARY, std::string("\x01\x00\xFF\x7F\x80", 5)}},
        {L"empty string", {REG_SZ, std::string()}},
    };
    ASSERT_EQ(10002u, cases[0].value.bytes.size());
    for (const auto &c : cases) {
        write_value(L".jpg", c.value);
        register_row(L".jpg");
        EXPECT_EQ(sz(L"KaldrisDrawKDS.file.jpg"), read_value(L".jpg")) << c.what;
        EXPECT_EQ(c.value, read_value(L".jpg", L"KaldrisDrawKDS.old.file")) << c.what;
        assoc_unregister_ext(L".jpg");
        EXPECT_EQ(c.value, read_value(L".jpg")) << c.what;
        EXPECT_EQ(kNoValue, read_value(L".jpg", L"KaldrisDrawKDS.old.file")) << c.what;
    }
}

// Another vendor's ProgID that holds the suite's mark is that vendor's: not counted as the suite's, never
// deleted by a removal, kept and put back around the suite's registration. Only the suite's exact
// ProgIDs are its own, in any case.
TEST_F(assoc_fixture, OnlyTheSuitesExactProgIdsAreItsOwn)
{
    for (const wchar_t *other : {L"Vendor.KaldrisDrawKDS.file.bmp", L"KaldrisDrawKDS.file.bmp.Vendor",
                                 L"KaldrisDrawKDS.files.bmp", L"KaldrisDrawKDS.file."}) {
        write_value(L".bmp", sz(other));
        EXPECT_EQ(0, assoc_is_registered(L".bmp")) << other;
        assoc_unregister_ext(L".bmp");
        EXPECT_EQ(sz(other), read_value(L".bmp")) << other;
        register_row(L".bmp");
        EXPECT_EQ(1, assoc_is_registered(L".bmp")) << other;
        assoc_unregister_ext(L".bmp");
        EXPECT_EQ(sz(other), read_value(L".bmp")) << other;
    }
    // The suite's own ProgID, written in other case by hand, still names the suite's class.
    write_value(L".bmp", sz(L"kaldrisdrawkds.FILE.BMP"));
    EXPECT_EQ(1, assoc_is_registered(L".bmp"));
    assoc_unregister_ext(L".bmp");
    EXPECT_EQ(kNoValue, read_value(L".bmp"));
}

// A handler another program set after the suite registered is that program's choice: removal leaves it
// and drops the handler saved before, and registering again saves it in place of the stale one.
TEST_F(assoc_fixture, AHandlerSetSinceTheSuiteRegisteredIsLeftAlone)
{
    write_value(L".pcx", sz(L"Older.pcx"));
    register_row(L".pcx");
    write_value(L".pcx", sz(L"OtherApp.pcx"));
    EXPECT_EQ(0, assoc_is_registered(L".pcx"));
    assoc_unregister_ext(L".pcx");
    EXPECT_EQ(sz(L"OtherApp.pcx"), read_value(L".pcx"));
    EXPECT_EQ(kNoValue, read_value(L".pcx", L"KaldrisDrawKDS.old.file"));

    // Registered over Older.pcx, then another program takes the type, then the suite registers again:
    // the handler to put back is the other program's.
    write_value(L".tga", sz(L"Older.tga"));
    register_row(L".tga");
    write_value(L".tga", sz(L"OtherApp.tga"));
    register_row(L".tga");
    EXPECT_EQ(sz(L"OtherApp.tga"), read_value(L".tga", L"KaldrisDrawKDS.old.file"));
    assoc_unregister_ext(L".tga");
    EXPECT_EQ(sz(L"OtherApp.tga"), read_value(L".tga"));

    // The handler removed by hand since: nothing to put back, the saved one is stale.
    write_value(L".dng", sz(L"Older.dng"));
    register_row(L".dng");
    HKEY k;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, ext_key(L".dng").c_str(), 0, KEY_ALL_ACCESS, &k));
    RegDeleteValueW(k, nullptr);
    RegCloseKey(k);
    register_row(L".dng");
    assoc_unregister_ext(L".dng");
    EXPECT_EQ(kNoValue, read_value(L".dng"));
    EXPECT_EQ(kNoValue, read_value(L".dng", L"KaldrisDrawKDS.old.file"));
}

TEST_F(assoc_fixture, SecondApplyWritesNothing)
{
    for (int i = 0; i < ASSOC_ROWS; ++i)
        assoc_selected[i] = i % 2;
    assoc_apply_selection();
    HKEY classes;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Classes", 0, KEY_NOTIFY, &classes));
    HANDLE changed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const DWORD filter = REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET;
    ASSERT_EQ(ERROR_SUCCESS, RegNotifyChangeKeyValue(classes, TRUE, filter, changed, TRUE));
    assoc_apply_selection();
    EXPECT_EQ((DWORD)WAIT_TIMEOUT, WaitForSingleObject(changed, 200));
    // The watch itself works: one changed row is seen.
    assoc_selected[1] = 0;
    assoc_apply_selection();
    EXPECT_EQ((DWORD)WAIT_OBJECT_0, WaitForSingleObject(changed, 2000));
    CloseHandle(changed);
    RegCloseKey(classes);
}

TEST(AssocTable, RowsSplitAndIconRule)
{
    assoc_row row;
    ASSERT_EQ(1, assoc_split_row(L".png|PNG Image|Lightbox| /i-bmp |12", &row));
    EXPECT_STREQ(L".png", row.ext);
    EXPECT_STREQ(L"PNG Image", row.desc);
    EXPECT_STREQ(L"Lightbox", row.program);
    EXPECT_STREQ(L" /i-bmp ", row.switches);
    EXPECT_EQ(12, row.index);
    const struct {
        const wchar_t *item;
        int index;
    } indexes[] = {{L"a|b|c|d", -1}, {L"a|b|c|d|53", -1}, {L"a|b|c|d|5x", -1}, {L"a|b|c|d|", -1}, {L"a|b|c|d|0", 0}};
    for (const auto &c : indexes) {
        ASSERT_EQ(1, assoc_split_row(c.item, &row)) << c.item;
        EXPECT_EQ(c.index, row.index) << c.item;
    }
    EXPECT_EQ(0, assoc_split_row(L"a|b|c", &row));
    // A later switch replaces an earlier one; no icon switch gives the image document.
    EXPECT_EQ(105, assoc_icon_number(L" /thumb"));
    EXPECT_EQ(116, assoc_icon_number(L" /i-jpg /i-raw"));
    EXPECT_EQ(0, assoc_icon_number(L" /i-pvx /i-nul"));
    EXPECT_EQ(1, assoc_has_thumb(L" /i-bmp /THUMB"));
    EXPECT_EQ(0, assoc_has_thumb(L" /i-bmp"));
}

TEST(AssocTable, PvxStaysSelected)
{
    int pvx = -1, bmp = -1;
    for (int i = 0; i < ASSOC_ROWS; ++i) {
        assoc_row row;
        assoc_split_row(assoc_table[i], &row);
        if (wcscmp(row.ext, L".pvx") == 0)
            pvx = i;
        if (wcscmp(row.ext, L".bmp") == 0)
            bmp = i;
    }
    ASSERT_GE(pvx, 0);
    ASSERT_GE(bmp, 0);
    assoc_select_all(0);
    for (int i = 0; i < ASSOC_ROWS; ++i)
        EXPECT_EQ(i == pvx ? 1 : 0, assoc_selected[i]) << i;
    wchar_t item[ASSOC_ITEM_CHARS];
    swprintf(item, ASSOC_ITEM_CHARS, L"%ls|%i", assoc_table[pvx], pvx);
    EXPECT_EQ(0, assoc_toggle_item(item));
    EXPECT_EQ(1, assoc_selected[pvx]);
    swprintf(item, ASSOC_ITEM_CHARS, L"%ls|%i", assoc_table[bmp], bmp);
    EXPECT_EQ(1, assoc_toggle_item(item));
    EXPECT_EQ(1, assoc_selected[bmp]);
    EXPECT_EQ(1, assoc_toggle_item(item));
    EXPECT_EQ(0, assoc_selected[bmp]);
    assoc_select_all(1);
    for (int i = 0; i < ASSOC_ROWS; ++i)
        EXPECT_EQ(1, assoc_selected[i]) << i;
}

} // namespace
