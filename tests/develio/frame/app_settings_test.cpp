// settings.bin: the seven-byte form, and loading and saving in the settings folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "app_settings.h"
#include "file_safe.h"
#include "test_util.h"

TEST(AppSettings, DecodeTable)
{
    struct row {
        std::string bytes;
        size_t taken;
        uint8_t transparency_off, show_pixels, effects_off;
    };
    const row rows[] = {
        {std::string("\x01\x00\x01\x00\x01\x00\x00", 7), 7, 1, 0, 0},
        {std::string("\x01\x00\x01\x00\x00\x01\x01", 7), 7, 0, 1, 1},
        {std::string("\x02\x00\x01\x00\x01\x01\x01", 7), 0, 0, 0, 0}, // another version: all off
        {std::string("\x01\x00\x01\x00\x01", 5), 5, 1, 0, 0},         // short: what it holds
        {std::string("\x01\x00\x01", 3), 0, 0, 0, 0},                 // not even the version
        {std::string("", 0), 0, 0, 0, 0},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.bytes.size());
        app_settings_record rec;
        memset(&rec, 0xAB, sizeof rec);
        EXPECT_EQ(r.taken,
                  cfg_settings_decode(reinterpret_cast<const uint8_t *>(r.bytes.data()), r.bytes.size(), &rec));
        EXPECT_EQ(r.transparency_off, rec.transparency_off);
        EXPECT_EQ(r.show_pixels, rec.show_pixels);
        EXPECT_EQ(r.effects_off, rec.effects_off);
    }
}

TEST(AppSettings, EncodeIsLittleEndianAndSevenBytes)
{
    app_settings_record rec = {APP_SETTINGS_VERSION, 1, 0, 1};
    uint8_t out[8];
    memset(out, 0xEE, sizeof out);
    cfg_settings_encode(&rec, out);
    const uint8_t want[8] = {0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0xEE};
    EXPECT_EQ(0, memcmp(want, out, 8));
}

namespace {
struct settings_folder {
    std::wstring dir = test_make_temp_dir(L"settings");
    std::wstring file = dir + L"\\Kaldris Draw KDS\\Develio\\settings.bin";
    settings_folder() { wcscpy(app_settings_folder, (dir + L"\\Kaldris Draw KDS\\Develio").c_str()); }
    ~settings_folder()
    {
        app_settings_folder[0] = 0;
        test_remove_tree(dir);
    }
};
} // namespace

TEST(AppSettings, LoadAndSaveCases)
{
    struct row {
        const char *name;
        bool present;
        std::string bytes;
        int loaded;
        uint8_t transparency_off, show_pixels, effects_off;
    };
    const row rows[] = {
        {"right file", true, std::string("\x01\x00\x01\x00\x01\x00\x00", 7), 1, 1, 0, 0},
        {"wrong version", true, std::string("\x02\x00\x01\x00\x01\x01\x01", 7), 0, 0, 0, 0},
        {"short", true, std::string("\x01\x00\x01\x00\x01", 5), 0, 1, 0, 0},
        {"long", true, std::string("\x01\x00\x01\x00\x00\x01\x00\x09\x09\x09", 10), 1, 0, 1, 0},
        {"missing", false, "", 0, 0, 0, 0},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        settings_folder f;
        CreateDirectoryW((f.dir + L"\\Kaldris Draw KDS").c_str(), nullptr);
        CreateDirectoryW(app_settings_folder, nullptr);
        if (r.present) {
            ASSERT_TRUE(test_write_file(f.file, r.bytes.data(), r.bytes.size()));
        }
        memset(&app_settings, 0x55, sizeof app_settings);
        EXPECT_EQ(r.loaded, cfg_load_settings());
        EXPECT_EQ(r.transparency_off, app_settings.transparency_off);
        EXPECT_EQ(r.show_pixels, app_settings.show_pixels);
        EXPECT_EQ(r.effects_off, app_settings.effects_off);
        // Whatever was there, the file is written back as exactly seven bytes of this version.
        EXPECT_EQ(1, cfg_save_settings());
        std::string want =
            std::string("\x01\x00\x01\x00", 4) + (char)r.transparency_off + (char)r.show_pixels + (char)r.effects_off;
        EXPECT_EQ(want, test_read_file(f.file));
    }
}

TEST(AppSettings, SaveCreatesMissingFoldersAndFailsQuietlyWithoutAFolder)
{
    settings_folder f; // the two folders below it do not exist yet
    app_settings = {0, 0, 1, 0};
    EXPECT_EQ(1, cfg_save_settings());
    EXPECT_EQ(std::string("\x01\x00\x01\x00\x00\x01\x00", 7), test_read_file(f.file));
    app_settings_folder[0] = 0;
    EXPECT_EQ(0, cfg_save_settings());
    EXPECT_EQ(0, cfg_load_settings());
}

// settings.bin hard-linked to another file: the save replaces the name, the other file keeps its
// bytes (writing through the link would have cut it to seven bytes).
TEST(AppSettings, SaveNeverWritesThroughAHardLink)
{
    settings_folder f;
    app_settings = {0, 1, 1, 0};
    ASSERT_EQ(1, cfg_save_settings());
    std::wstring victim = f.dir + L"\\victim.txt";
    const std::string precious = "another program's data, longer than seven bytes";
    ASSERT_TRUE(test_write_file(victim, precious.data(), precious.size()));
    ASSERT_TRUE(DeleteFileW(f.file.c_str()));
    ASSERT_TRUE(CreateHardLinkW(f.file.c_str(), victim.c_str(), nullptr));
    EXPECT_EQ(precious, test_read_file(f.file)); // the link is in place

    EXPECT_EQ(1, cfg_save_settings());
    EXPECT_EQ(precious, test_read_file(victim));
    EXPECT_EQ(std::string("\x01\x00\x01\x00\x01\x01\x00", 7), test_read_file(f.file));
    // Nothing is left under the temporary name.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES,
              GetFileAttributesW((f.dir + L"\\Kaldris Draw KDS\\Develio\\settings.bin.new").c_str()));
}

TEST(AppSettings, FinalPathInsideTheFolder)
{
    const wchar_t *folder = L"C:\\ProgramData\\Kaldris Draw KDS\\Develio";
    struct row {
        const wchar_t *final_path;
        int inside;
    } rows[] = {
        {L"\\\\?\\C:\\ProgramData\\Kaldris Draw KDS\\Develio\\settings.bin.new", 1},
        {L"C:\\ProgramData\\Kaldris Draw KDS\\Develio\\settings.bin.new", 1},
        {L"\\\\?\\c:\\programdata\\KALDRIS DRAW KDS\\develio\\settings.bin.new", 1},  // names differ only in case
        {L"\\\\?\\C:\\ProgramData\\Kaldris Draw KDS\\Develio2\\settings.bin.new", 0}, // a sibling sharing the prefix
        {L"\\\\?\\D:\\Elsewhere\\settings.bin.new", 0},                               // a linked folder led away
        {L"\\\\?\\C:\\ProgramData\\Kaldris Draw KDS\\Develio", 0},                    // the folder itself
        {L"\\\\?\\UNC\\server\\share\\Develio\\settings.bin.new", 0},
        {L"", 0},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(testing::Message() << wcslen(r.final_path));
        EXPECT_EQ(r.inside, file_path_inside(r.final_path, folder));
    }
    EXPECT_EQ(
        1, file_path_inside(L"\\\\?\\UNC\\server\\share\\Develio\\settings.bin.new", L"\\\\server\\share\\Develio\\"));
}
