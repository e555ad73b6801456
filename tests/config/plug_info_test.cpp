// The plug-in table over the stand-in plug-ins, the size texts, the export check of files offered for
// installation, and installing and uninstalling a plug-in with its companions.
#include <gtest/gtest.h>

#include <float.h>
#include <xmmintrin.h>

#include <string>
#include <vector>

#include "byte_order.h"
#include "guarded_bytes.h"
#include "pipe_fixture.h"
#include "plug_info.h"
#include "plug_thread.h"
#include "shortcut_fixture.h"
#include "test_util.h"

namespace {

std::wstring standin(const wchar_t *name)
{
    return test_bin_dir() + L"\\standins\\plugins\\" + name;
}

TEST(PlugSize, TextsAtTheUnitBoundaries)
{
    struct {
        uint64_t size;
        const wchar_t *text;
    } cases[] = {
        {0, L"0 bytes"},       {1023, L"1023 bytes"},          {1024, L"1 KB"},
        {1536, L"1.5 KB"},     {1048575, L"1024 KB"}, // 1023.999 KB to four significant digits
        {1048576, L"1 MB"},    {1572864, L"1.5 MB"},           {1073741823, L"1024 MB"},
        {1073741824, L"1 GB"}, {5497558138880ull, L"5120 GB"},
    };
    for (auto c : cases) {
        wchar_t out[PLUG_SIZE_CHARS];
        fs_size_format(c.size, out);
        EXPECT_STREQ(c.text, out) << c.size;
    }
}

TEST(PlugSize, OfFilesOnDisk)
{
    std::wstring dir = test_make_temp_dir(L"plugsize");
    std::string bytes(1024, 'x');
    ASSERT_TRUE(test_write_file(dir + L"\\a.dll", bytes.data(), 1023));
    ASSERT_TRUE(test_write_file(dir + L"\\b.dll", bytes.data(), 1024));
    wchar_t out[PLUG_SIZE_CHARS];
    EXPECT_EQ(1023u, fs_size_text((dir + L"\\a.dll").c_str(), out));
    EXPECT_STREQ(L"1023 bytes", out);
    EXPECT_EQ(1024u, fs_size_text((dir + L"\\b.dll").c_str(), nullptr));
    EXPECT_EQ(0u, fs_size_text((dir + L"\\missing.dll").c_str(), out));
    EXPECT_STREQ(L"", out);
    test_remove_tree(dir);
}

const unsigned char *bytes_at(const std::string &b, size_t at)
{
    return reinterpret_cast<const unsigned char *>(b.data()) + at;
}

struct describe_case {
    const wchar_t *file;
    const wchar_t *starts;  // the description's first line(s)
    const wchar_t *kind;    // text after "Info: " up to ';', or null when there is no Info line
    const wchar_t *version; // the Interface line, or null
    plug_icon_kind icon;
};

const describe_case describe_cases[] = {
    {L"valid.dll", L"Sample Filter\n", L"Image File Filter Plug-in", L"Interface: SwiftBridge\x2122 (2,41)\n",
     PLUG_ICON_OWN},
    {L"old.dll", L"Old Effects\n", L"Effects Processor Plug-in", L"Interface: SwiftBridge\x2122 (2,40) = TOO OLD\n",
     PLUG_ICON_WARNING},
    {L"fault.dll", L"<<error retrieving name>>\n", L"<<unavailable>>",
     L"Interface: SwiftBridge\x2122 (0,0) = TOO OLD\n", PLUG_ICON_ERROR},
    {L"hybrid.dll", L"Hybrid Tool\n", L"Hybrid Plug-in", L"Interface: SwiftBridge\x2122 (3,10)\n", PLUG_ICON_OWN},
    {L"filteronly.dll", L"FILE IS NOT A VALID PLUG-IN!!!", nullptr, nullptr, PLUG_ICON_ERROR},
    {L"noexports.dll", L"FILE IS NOT A VALID PLUG-IN!!!", nullptr, nullptr, PLUG_ICON_ERROR},
    {L"text.dll", L"FILE IS NOT A VALID PLUG-IN!!!", nullptr, nullptr, PLUG_ICON_ERROR},
    {L"badexports.dll", L"FILE IS NOT A VALID PLUG-IN!!!", nullptr, nullptr, PLUG_ICON_ERROR},
    {L"selfforward.dll", L"FILE IS NOT A VALID PLUG-IN!!!", nullptr, nullptr, PLUG_ICON_ERROR},
    {L"pairfirst.dll", L"FILE IS NOT A VALID PLUG-IN!!!", nullptr, nullptr, PLUG_ICON_ERROR},
    {L"missing.dll", L"FILE IS NOT A VALID PLUG-IN!!!", nullptr, nullptr, PLUG_ICON_ERROR},
};

TEST(PlugTable, DescriptionsOfTheStandIns)
{
    for (const describe_case &c : describe_cases) {
        plug_item_desc d;
        plug_describe(standin(c.file).c_str(), &d);
        std::wstring text = d.text;
        EXPECT_EQ(0u, text.find(c.starts)) << c.file << ": " << text;
        EXPECT_EQ(c.icon, d.icon) << c.file;
        if (!c.kind) {
            EXPECT_EQ(std::wstring(c.starts), text) << c.file;
            continue;
        }
        EXPECT_NE(std::wstring::npos, text.find(std::wstring(L"\nInfo: ") + c.kind + L"; ")) << c.file << ": " << text;
        EXPECT_NE(std::wstring::npos, text.find(L" KB\nInterface: ")) << c.file << ": " << text;
        if (c.version) {
            EXPECT_EQ(text.size() - wcslen(c.version), text.rfind(c.version)) << c.file << ": " << text;
        }
    }
}

// Entry points forwarded to other modules, followed as the system's lookup follows them while the modules
// are loaded: a few steps reach the plug-in they lead to; a chain of more, or one that comes back round,
// is no plug-in (the system's lookup follows a loop until the stack overflows).
TEST(PlugTable, ForwardedEntryPointsAreFollowedOnlyAFewSteps)
{
    std::vector<HMODULE> held;
    for (const wchar_t *name :
         {L"valid.dll", L"chain2.dll", L"chain3.dll", L"chain4.dll", L"chain5.dll", L"pairsecond.dll"}) {
        held.push_back(plug_load(standin(name).c_str()));
        ASSERT_NE(nullptr, held.back()) << name;
    }
    const struct {
        const wchar_t *file;
        const wchar_t *starts;
    } cases[] = {
        {L"chain5.dll", L"Sample Filter\n"}, // one step to valid.dll
        {L"chain2.dll", L"Sample Filter\n"}, // four steps
        {L"chain1.dll", L"FILE IS NOT A VALID PLUG-IN!!!"},
        {L"pairfirst.dll", L"FILE IS NOT A VALID PLUG-IN!!!"},
        {L"selfforward.dll", L"FILE IS NOT A VALID PLUG-IN!!!"},
    };
    for (const auto &c : cases) {
        plug_item_desc d;
        plug_describe(standin(c.file).c_str(), &d);
        EXPECT_EQ(0u, std::wstring(d.text).find(c.starts)) << c.file << ": " << d.text;
    }
    HMODULE self = plug_load(standin(L"selfforward.dll").c_str());
    ASSERT_NE(nullptr, self);
    EXPECT_EQ(nullptr, plug_find_entry(self, "plg_GetInfo"));
    EXPECT_EQ(nullptr, plug_find_entry(held[5], "plg_GetInfo")) << "pairsecond.dll";
    plug_unload(self);
    // The system's own exports, some of them forwarded to its other modules, resolve to what its lookup
    // gives.
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    for (const char *name : {"GetTickCount", "HeapAlloc", "EnterCriticalSection", "LoadLibraryW"})
        EXPECT_EQ((void *)GetProcAddress(kernel, name), plug_find_entry(kernel, name)) << name;
    for (HMODULE m : held)
        plug_unload(m);
}

// A plug-in whose information call overflows the stack, or never returns, costs the thread the call ran
// on: the caller goes on and lists it as no plug-in that answered (an overflow on the dialog's thread
// ended Config). A call still running is not started a second time.
TEST(PlugTable, AnOverflowOrACallThatNeverReturnsCostsOnlyItsThread)
{
    const struct {
        const wchar_t *file;
        int left_running; // threads still in the plug-in afterwards
    } cases[] = {{L"recursive.dll", 0}, {L"hanging.dll", 1}};
    for (const auto &c : cases) {
        const int before = plug_jobs_running();
        for (int again = 0; again < 2; ++again) {
            plug_item_desc d;
            plug_describe(standin(c.file).c_str(), &d);
            EXPECT_FALSE(d.answered) << c.file;
            EXPECT_EQ(PLUG_ICON_ERROR, d.icon) << c.file;
            const std::wstring text = d.text;
            EXPECT_TRUE(text == L"FILE IS NOT A VALID PLUG-IN!!!" || text.find(L"<<error retrieving name>>\n") == 0)
                << c.file << ": " << text;
            EXPECT_EQ(before + c.left_running, plug_jobs_running()) << c.file;
        }
    }
    // The dialog entry points go the same way.
    HWND w = CreateWindowW(L"STATIC", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(PLUG_ENTRY_CALLED, plug_run_dialog_entry(standin(L"recursive.dll").c_str(), "plg_About", w));
    const int before = plug_jobs_running();
    EXPECT_EQ(PLUG_ENTRY_CALLED, plug_run_dialog_entry(standin(L"hanging.dll").c_str(), "plg_About", w));
    EXPECT_EQ(before + 1, plug_jobs_running());
    EXPECT_EQ(PLUG_ENTRY_MISSING, plug_run_dialog_entry(standin(L"valid.dll").c_str(), "plg_Help", w))
        << "no such entry point";
    EXPECT_EQ(PLUG_ENTRY_CALLED, plug_run_dialog_entry(standin(L"valid.dll").c_str(), "plg_About", w));
    EXPECT_EQ((HANDLE)1, GetPropW(w, L"kds_plugin_about"));
    DestroyWindow(w);
    // And the calls after them are answered as ever.
    plug_item_desc d;
    plug_describe(standin(L"valid.dll").c_str(), &d);
    EXPECT_EQ(0u, std::wstring(d.text).find(L"Sample Filter\n")) << d.text;
}

TEST(PlugTable, UnterminatedNameIsCutInsideTheRecord)
{
    plug_item_desc d;
    plug_describe(standin(L"unterminated.dll").c_str(), &d);
    std::wstring text = d.text;
    // 503 + 1 characters of name line leave 11 of the 515 for the rest, cut to fit.
    EXPECT_EQ(std::wstring(503, L'A') + L"\nInfo: Imagi", text);
}

TEST(PlugTable, RelativePathIsNeverLoaded)
{
    wchar_t cwd[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, cwd);
    SetCurrentDirectoryW((test_bin_dir() + L"\\standins\\plugins").c_str());
    plug_item_desc d;
    plug_describe(L"valid.dll", &d);
    EXPECT_STREQ(L"FILE IS NOT A VALID PLUG-IN!!!", d.text);
    EXPECT_EQ(nullptr, plug_load(L"valid.dll"));
    SetCurrentDirectoryW(cwd);
}

TEST(PlugTable, FloatingPointStateSurvivesThePlugIn)
{
    // Called on this thread, where the guarded call itself must put the state back.
    HMODULE m = plug_load(standin(L"hybrid.dll").c_str());
    plg_get_info_fn get_info = (plg_get_info_fn)plug_find_entry(m, "plg_GetInfo");
    ASSERT_NE(nullptr, get_info);
    const unsigned csr = _mm_getcsr();
    const unsigned cw = _controlfp(0, 0);
    plug_info info;
    uint32_t type = 0;
    ASSERT_EQ(1, plug_call_get_info(get_info, &info, &type));
    EXPECT_EQ(8u, type);
    plug_unload(m);
    EXPECT_EQ(csr & 0xFFC0u, _mm_getcsr() & 0xFFC0u) << "control bits of MXCSR";
    EXPECT_EQ(cw & (_MCW_RC | _MCW_EM), _controlfp(0, 0) & (_MCW_RC | _MCW_EM));
}

TEST(PlugTable, FaultingDialogEntryIsContained)
{
    HMODULE m = plug_load(standin(L"aboutfault.dll").c_str());
    ASSERT_NE(nullptr, m);
    plg_dialog_fn about = (plg_dialog_fn)(void *)GetProcAddress(m, "plg_About");
    ASSERT_NE(nullptr, about);
    HWND w = CreateWindowW(L"STATIC", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(0, plug_call_dialog(about, w));
    DestroyWindow(w);
    plug_unload(m);
}

TEST(PlugExports, ReadFromTheFileWithoutLoadingIt)
{
    struct {
        const wchar_t *file;
        unsigned bits;
    } cases[] = {{L"valid.dll", 1},
                 {L"filteronly.dll", 2},
                 {L"noexports.dll", 0},
                 {L"text.dll", 0},
                 {L"missing.dll", 0},
                 {L"badexports.dll", 0},
                 // The first half of valid.dll: its export table is whole, the data of its last sections
                 // is not there, and the loader refuses it.
                 {L"halfvalid.dll", 0},
                 // Forwarded to its own module, to each other, or to a module Config has not loaded: the
                 // list would not find the entry point either.
                 {L"selfforward.dll", 0},
                 {L"pairfirst.dll", 0},
                 {L"chain5.dll", 0}};
    for (auto c : cases)
        EXPECT_EQ(c.bits, plug_file_entry_points(standin(c.file).c_str())) << c.file;
    // What the loader refuses in the cut copy is its sections' data, not its export table.
    const std::string half = test_read_file(standin(L"halfvalid.dll"));
    EXPECT_NE(std::string::npos, half.find(std::string("plg_GetInfo", 12)));
    EXPECT_EQ(nullptr, LoadLibraryExW(standin(L"halfvalid.dll").c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES));
}

// A forwarder's text taken apart as the loader reads it: chain5.dll's "valid.plg_GetInfo" rewritten in
// place (its export directory keeps its size).
TEST(PlugExports, ForwarderTextsAsTheLoaderReadsThem)
{
    const std::string dll = test_read_file(standin(L"chain5.dll"));
    const size_t at = dll.find(std::string("valid.plg_GetInfo", 18));
    ASSERT_NE(std::string::npos, at);
    const struct {
        const char *text; // at most 17 characters
        plug_export_kind kind;
        const char *module, *name;
        int32_t ordinal;
    } cases[] = {
        {"valid.plg_GetInfo", PLUG_EXPORT_FORWARD, "valid.dll", "plg_GetInfo", -1},
        {"valid.#7", PLUG_EXPORT_FORWARD, "valid.dll", "", 7},
        {"a.b.plg_GetInfo", PLUG_EXPORT_FORWARD, "a.b", "plg_GetInfo", -1}, // the module has its extension
        {"CHAIN5.plg_About", PLUG_EXPORT_NONE, "", "", -1},                 // its own name, in another case
        {"chain5.dll.x", PLUG_EXPORT_NONE, "", "", -1},
        {".plg_GetInfo", PLUG_EXPORT_NONE, "", "", -1},
        {"valid.", PLUG_EXPORT_NONE, "", "", -1},
        {"valid.#65536", PLUG_EXPORT_NONE, "", "", -1},
        {"valid.#", PLUG_EXPORT_NONE, "", "", -1},
        {"valid", PLUG_EXPORT_NONE, "", "", -1},
    };
    for (const auto &c : cases) {
        std::string bytes = dll;
        const size_t len = strlen(c.text);
        ASSERT_LE(len, 17u) << c.text;
        bytes.replace(at, len, c.text);
        bytes[at + len] = 0;
        plug_pe pe;
        ASSERT_TRUE(plug_pe_open(bytes_at(bytes, 0), bytes.size(), PLUG_PE_FILE, PLUG_MACHINE, &pe)) << c.text;
        EXPECT_STREQ("chain5.dll", pe.own_name);
        const plug_export e = plug_pe_export_by_name(&pe, "plg_GetInfo");
        EXPECT_EQ(c.kind, e.kind) << c.text;
        if (c.kind != PLUG_EXPORT_FORWARD)
            continue;
        EXPECT_STREQ(c.module, e.module) << c.text;
        EXPECT_STREQ(c.name, e.name) << c.text;
        EXPECT_EQ(c.ordinal, e.ordinal) << c.text;
    }
}

// The install check and the list follow forwarders by one rule: whatever the list shows as no plug-in
// is refused, with and without the modules they lead to loaded.
TEST(PlugExports, TheInstallCheckRefusesWhatTheListRefuses)
{
    const wchar_t *files[] = {L"valid.dll",       L"chain1.dll",    L"chain2.dll",
                              L"chain5.dll",      L"pairfirst.dll", L"pairsecond.dll",
                              L"selfforward.dll", L"halfvalid.dll", L"badexports.dll"};
    for (int held_round = 0; held_round < 2; ++held_round) {
        std::vector<HMODULE> held;
        if (held_round)
            for (const wchar_t *name : {L"valid.dll", L"chain3.dll", L"chain4.dll", L"chain5.dll", L"pairsecond.dll"})
                held.push_back(plug_load(standin(name).c_str()));
        for (const wchar_t *file : files) {
            plug_item_desc d;
            plug_describe(standin(file).c_str(), &d);
            const bool listed = d.loaded;
            const bool installs = (plug_file_entry_points(standin(file).c_str()) & 1) != 0;
            EXPECT_EQ(listed, installs) << file << (held_round ? " (targets loaded)" : "") << ": " << d.text;
        }
        for (HMODULE m : held)
            plug_unload(m);
    }
}

TEST(PlugExports, DamagedImagesAreRefusedWithoutReadingPastTheFile)
{
    std::string dll = test_read_file(standin(L"valid.dll"));
    ASSERT_GT(dll.size(), 1024u);
    std::wstring dir = test_make_temp_dir(L"plugpe");
    std::string cut = dll.substr(0, 600);
    ASSERT_TRUE(test_write_file(dir + L"\\cut.dll", cut.data(), cut.size()));
    std::string far_header = dll;
    far_header[0x3C] = '\xF0', far_header[0x3D] = '\xFF', far_header[0x3E] = '\xFF', far_header[0x3F] = '\x7F';
    ASSERT_TRUE(test_write_file(dir + L"\\far.dll", far_header.data(), far_header.size()));
    EXPECT_EQ(0u, plug_file_entry_points((dir + L"\\cut.dll").c_str()));
    EXPECT_EQ(0u, plug_file_entry_points((dir + L"\\far.dll").c_str()));
    test_remove_tree(dir);
}

// What the loader refuses although the export table reads well: a DLL for another machine, or one whose
// section lies outside the image its headers state.
TEST(PlugExports, HeadersTheLoaderRefusesAreRefused)
{
    const std::string dll = test_read_file(standin(L"valid.dll"));
    ASSERT_NE(0u, plug_bytes_entry_points(bytes_at(dll, 0), dll.size()));
    const size_t nt = le_get32(bytes_at(dll, 0x3C));
    std::string other_machine = dll, small_image = dll;
    le_put16(reinterpret_cast<unsigned char *>(&other_machine[nt + 4]),
             PLUG_MACHINE == PLUG_PE_MACHINE_AMD64 ? PLUG_PE_MACHINE_I386 : PLUG_PE_MACHINE_AMD64);
    le_put32(reinterpret_cast<unsigned char *>(&small_image[nt + 24 + 56]), 0x2000); // SizeOfImage
    EXPECT_EQ(0u, plug_bytes_entry_points(bytes_at(other_machine, 0), other_machine.size()));
    EXPECT_EQ(0u, plug_bytes_entry_points(bytes_at(small_image, 0), small_image.size()));
}

// Where the section header of the export section (".edata") of a DLL file lies, or 0.
size_t export_section_header(const std::string &dll)
{
    if (dll.size() < 1024)
        return 0;
    const size_t nt = le_get32(bytes_at(dll, 0x3C));
    if (dll.compare(nt, 4, std::string("PE\0\0", 4)) != 0)
        return 0;
    const unsigned sections = le_get16(bytes_at(dll, nt + 6));
    const size_t table = nt + 24 + le_get16(bytes_at(dll, nt + 20));
    for (unsigned i = 0; i < sections; ++i)
        if (dll.compare(table + 40 * i, 7, ".edata\0", 7) == 0)
            return table + 40 * i;
    return 0;
}

TEST(PlugExports, ANameRunningPastItsSectionIsNotReadFromTheBytesAfterIt)
{
    // valid.dll with the raw size of its export section cut in the middle of the name "plg_GetInfo": the
    // rest of the name still follows in the file, but belongs to no section, so no whole name is left.
    std::string dll = test_read_file(standin(L"valid.dll"));
    const size_t header = export_section_header(dll);
    ASSERT_NE(0u, header) << "no export section";
    const size_t raw_offset = le_get32(bytes_at(dll, header + 20));
    const size_t name_at = dll.find(std::string("plg_GetInfo", 12), raw_offset);
    ASSERT_LT(name_at, raw_offset + le_get32(bytes_at(dll, header + 16)));
    const uint32_t cut_size = (uint32_t)(name_at - raw_offset + 5); // "plg_G"
    for (int k = 0; k < 4; ++k)
        dll[header + 16 + k] = (char)(cut_size >> 8 * k);
    std::wstring dir = test_make_temp_dir(L"plugpe");
    ASSERT_TRUE(test_write_file(dir + L"\\cutname.dll", dll.data(), dll.size()));
    EXPECT_EQ(0u, plug_file_entry_points((dir + L"\\cutname.dll").c_str()));
    test_remove_tree(dir);
}

TEST(PlugExports, AFileCutInsideItsExportDataIsRefusedWithoutReadingPastItsEnd)
{
    // valid.dll cut at every byte of its export section's data, each copy ending where a page without
    // access begins: the section's data lies past the end of what is there, as the loader would find it.
    const std::string dll = test_read_file(standin(L"valid.dll"));
    const size_t header = export_section_header(dll);
    ASSERT_NE(0u, header) << "no export section";
    const size_t raw_offset = le_get32(bytes_at(dll, header + 20)), raw_size = le_get32(bytes_at(dll, header + 16));
    ASSERT_LE(raw_offset + raw_size, dll.size());
    ASSERT_NE(0u, plug_bytes_entry_points(bytes_at(dll, 0), dll.size())) << "the whole file is a plug-in";
    for (size_t n = raw_offset + 1; n < raw_offset + raw_size; ++n) {
        guarded_bytes cut(dll.substr(0, n));
        plug_pe pe;
        EXPECT_FALSE(plug_pe_open(cut.data, n, PLUG_PE_FILE, PLUG_MACHINE, &pe)) << "cut at " << n;
        EXPECT_EQ(0u, plug_bytes_entry_points(cut.data, n)) << "cut at " << n;
    }
}

bool exists(const std::wstring &p)
{
    return GetFileAttributesW(p.c_str()) != INVALID_FILE_ATTRIBUTES;
}

struct plug_folders {
    std::wstring source = test_make_temp_dir(L"plugsrc"), plugins = test_make_temp_dir(L"plugins");
    ~plug_folders()
    {
        test_remove_tree(source);
        test_remove_tree(plugins);
    }
    void put(const std::wstring &dir, const wchar_t *name, const std::string &bytes) const
    {
        ASSERT_TRUE(test_write_file(dir + L"\\" + name, bytes.data(), bytes.size()));
    }
};

TEST(PlugInstall, CopiesTheDllWithCompanionsOfExactlyItsBaseName)
{
    plug_folders f;
    std::string dll = test_read_file(standin(L"valid.dll"));
    f.put(f.source, L"abc.dll", dll);
    f.put(f.source, L"abc.ini", "ini");
    f.put(f.source, L"ABC.pqs", "pqs");
    f.put(f.source, L"abc.foo.dll", dll);
    f.put(f.source, L"abcd.ini", "other");
    EXPECT_EQ(PLUG_INSTALL_DONE, plug_install_file((f.source + L"\\abc.dll").c_str(), f.plugins.c_str()));
    EXPECT_TRUE(exists(f.plugins + L"\\abc.dll"));
    EXPECT_EQ("ini", test_read_file(f.plugins + L"\\abc.ini"));
    EXPECT_TRUE(exists(f.plugins + L"\\ABC.pqs"));
    EXPECT_FALSE(exists(f.plugins + L"\\abc.foo.dll"));
    EXPECT_FALSE(exists(f.plugins + L"\\abcd.ini"));

    // Installing again overwrites.
    f.put(f.source, L"abc.ini", "new");
    EXPECT_EQ(PLUG_INSTALL_DONE, plug_install_file((f.source + L"\\abc.dll").c_str(), f.plugins.c_str()));
    EXPECT_EQ("new", test_read_file(f.plugins + L"\\abc.ini"));

    // An installed DLL held open by another program cannot be replaced: the companions alone are no
    // installation to report.
    HANDLE held = CreateFileW((f.plugins + L"\\abc.dll").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    EXPECT_EQ(PLUG_INSTALL_NOTHING, plug_install_file((f.source + L"\\abc.dll").c_str(), f.plugins.c_str()));
    CloseHandle(held);
    // Offered from the plug-ins folder itself, it is already installed.
    EXPECT_EQ(PLUG_INSTALL_DONE, plug_install_file((f.plugins + L"\\abc.dll").c_str(), f.plugins.c_str()));
    EXPECT_TRUE(exists(f.plugins + L"\\abc.dll"));
}

TEST(PlugInstall, RefusesFilesWithoutEntryPointsAndNamesOverTheLimit)
{
    plug_folders f;
    std::string dll = test_read_file(standin(L"valid.dll"));
    f.put(f.source, L"notes.dll", "This is a text file.");
    f.put(f.source, L"notes.ini", "x");
    const wchar_t *name28 = L"abcdefghijklmnopqrstuvwx.dll", *name29 = L"abcdefghijklmnopqrstuvwxy.dll";
    ASSERT_EQ(28u, wcslen(name28));
    f.put(f.source, name28, dll);
    f.put(f.source, name29, dll);
    EXPECT_EQ(PLUG_INSTALL_INVALID, plug_install_file((f.source + L"\\notes.dll").c_str(), f.plugins.c_str()));
    EXPECT_EQ(PLUG_INSTALL_TOO_LONG, plug_install_file((f.source + L"\\" + name29).c_str(), f.plugins.c_str()));
    EXPECT_EQ(PLUG_INSTALL_DONE, plug_install_file((f.source + L"\\" + name28).c_str(), f.plugins.c_str()));
    EXPECT_FALSE(exists(f.plugins + L"\\notes.dll"));
    EXPECT_FALSE(exists(f.plugins + L"\\notes.ini"));
    EXPECT_FALSE(exists(f.plugins + L"\\" + name29));
    EXPECT_TRUE(exists(f.plugins + L"\\" + name28));
    // A DLL whose entry point forwards to itself is none, under its own name or another.
    const std::string self = test_read_file(standin(L"selfforward.dll"));
    for (const wchar_t *name : {L"selfforward.dll", L"SelfForward.dll", L"other.dll"}) {
        f.put(f.source, name, self);
        EXPECT_EQ(PLUG_INSTALL_INVALID, plug_install_file((f.source + L"\\" + name).c_str(), f.plugins.c_str()))
            << name;
        EXPECT_FALSE(exists(f.plugins + L"\\" + name)) << name;
        DeleteFileW((f.source + L"\\" + name).c_str());
    }
    // A filter-only plug-in counts as a plug-in.
    f.put(f.source, L"filter.dll", test_read_file(standin(L"filteronly.dll")));
    EXPECT_EQ(PLUG_INSTALL_DONE, plug_install_file((f.source + L"\\filter.dll").c_str(), f.plugins.c_str()));
}

TEST(PlugInstall, AShortcutInstallsItsTarget)
{
    plug_folders f;
    f.put(f.source, L"target.dll", test_read_file(standin(L"valid.dll")));
    f.put(f.source, L"target.ini", "t");
    ASSERT_TRUE(test_make_shortcut(f.source + L"\\link.lnk", (f.source + L"\\target.dll").c_str()));
    EXPECT_EQ(PLUG_INSTALL_DONE, plug_install_file((f.source + L"\\link.lnk").c_str(), f.plugins.c_str()));
    EXPECT_TRUE(exists(f.plugins + L"\\target.dll"));
    EXPECT_TRUE(exists(f.plugins + L"\\target.ini"));
    EXPECT_FALSE(exists(f.plugins + L"\\link.lnk"));
}

// The elevated installer reads no shortcut that is not a file on a disk: a pipe server listening
// under a name ending in ".lnk" is never reached, and a shortcut to the pipe installs nothing.
TEST(PlugInstall, APipeNamedAsAShortcutIsNeverReached)
{
    plug_folders f;
    test_pipe pipe(L"plug", L".lnk");
    ASSERT_NE(INVALID_HANDLE_VALUE, pipe.server);
    ASSERT_TRUE(test_make_shortcut(f.source + L"\\to_pipe.lnk", pipe.path.c_str()));
    for (const std::wstring &path : {pipe.path, f.source + L"\\to_pipe.lnk"})
        EXPECT_NE(PLUG_INSTALL_DONE, plug_install_file(path.c_str(), f.plugins.c_str()));
    EXPECT_TRUE(pipe.still_listening()) << "a client reached the pipe";
}

TEST(PlugUninstall, DeletesExactlyTheBaseNameAndNeverAPattern)
{
    plug_folders f;
    for (const wchar_t *n : {L"abc.dll", L"abc.ini", L"ABC.cfg", L"abc", L"abc.foo.dll", L"abcd.dll", L"xabc.ini"})
        f.put(f.plugins, n, "x");
    EXPECT_EQ(4, plug_uninstall(L"abc.dll", f.plugins.c_str()));
    for (const wchar_t *n : {L"abc.dll", L"abc.ini", L"ABC.cfg", L"abc"})
        EXPECT_FALSE(exists(f.plugins + L"\\" + n)) << n;
    for (const wchar_t *n : {L"abc.foo.dll", L"abcd.dll", L"xabc.ini"})
        EXPECT_TRUE(exists(f.plugins + L"\\" + n)) << n;
    // Wildcards and the list's placeholder match nothing.
    EXPECT_EQ(0, plug_uninstall(L"<<no plugins found>>", f.plugins.c_str()));
    EXPECT_EQ(0, plug_uninstall(L"*.dll", f.plugins.c_str()));
    EXPECT_EQ(0, plug_uninstall(L"..\\abcd.dll", f.plugins.c_str()));
    EXPECT_TRUE(exists(f.plugins + L"\\abcd.dll"));
}

} // namespace
