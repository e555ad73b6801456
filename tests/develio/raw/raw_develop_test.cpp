// Opening and developing generated DNG files end to end: every status step, the 16-bit and
// display images, the metadata text (a camera text cannot add lines), the title; the failure table
// with damaged files; grey images; paths the ANSI code page cannot carry.
#include <gtest/gtest.h>
#include "libraw.h"
#include <windows.h>
#include <string.h>
#include <algorithm>
#include <string>
#include <vector>
#include "adj_curves.h"
#include "adj_render.h"
#include "camera_options.h"
#include "doc_open.h"
#include "develop_fixture.h"
#include "dng_sliced.h"
#include "dng_writer.h"
#include "app_state.h"
#include "develio_res.h"
#include "dialog_driver.h"
#include "fault_guard.h"
#include "markup_window.h"
#include "raw_decoder.h"
#include "raw_develop.h"
#include "raw_develop_testing.h"
#include "raw_stream.h"
#include "raw_params.h"
#include "raw_take.h"
#include "rst_core.h"
#include "status_bar.h"
#include "test_deadline.h"
#include "test_util.h"
#include "util_window.h"
#include "app_state.h"
#include "app_windows.h"
#include "view_bubble.h"
#include "view_state.h"

namespace {

// The status bar as the frame makes it, with the texts and percents it is handed recorded on the way.
std::vector<std::wstring> shown;
std::vector<int32_t> percents;
// Set, the next progress the decoder reports raises an exception: a fault in the middle of its work.
bool fault_on_progress = false;
LRESULT CALLBACK recording_status_wndproc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_SETTEXT)
        shown.push_back(reinterpret_cast<const wchar_t *>(lp));
    if (m == msg_status_progress)
        percents.push_back((int32_t)lp);
    if (m == msg_status_progress && fault_on_progress) {
        fault_on_progress = false;
        RaiseException(0xE0000DE6u, 0, 0, nullptr);
    }
    return statusbar_wndproc(w, m, wp, lp);
}

HWND make_recording_status_bar()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = recording_status_wndproc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KdsRawTestStatusBar";
    RegisterClassW(&wc); // a second registration fails harmlessly
    return CreateWindowW(wc.lpszClassName, L"", WS_POPUP, 0, 0, 600, 28, nullptr, nullptr, wc.hInstance, nullptr);
}

class RawDevelop : public ::testing::Test {
protected:
    develio_resources resources; // the Mark-up window's template
    std::wstring dir;

    void SetUp() override
    {
        dir = test_make_temp_dir(L"rawdev");
        develop_open_windows();
        shown.clear();
        percents.clear();
        app_status_window = make_recording_status_bar();
    }
    void TearDown() override
    {
        DestroyWindow(app_status_window);
        app_status_window = nullptr;
        develop_close_windows();
        test_remove_tree(dir);
    }

    std::wstring write(const wchar_t *name, const std::vector<uint8_t> &bytes)
    {
        return develop_write_file(dir, name, bytes);
    }
    // The file made `length` bytes long by moving its end (sparse where the disk allows).
    static bool extend(const std::wstring &path, uint64_t length)
    {
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return false;
        LARGE_INTEGER at;
        at.QuadPart = (LONGLONG)length;
        bool ok = SetFilePointerEx(h, at, nullptr, FILE_BEGIN) && SetEndOfFile(h);
        CloseHandle(h);
        return ok;
    }
    // A small picture of the default shot, written under name.
    std::wstring write_small(const wchar_t *name) { return write(name, small_dng()); }
    static std::vector<uint8_t> small_dng()
    {
        dng_options opt = dng_options_default();
        opt.width = 64;
        opt.height = 48;
        return dng_build(opt);
    }
    static std::wstring title()
    {
        wchar_t t[512] = {};
        GetWindowTextW(app_main_window, t, 512);
        return t;
    }
    static std::string markup_text()
    {
        const char *b = (const char *)view_state.markup_block;
        return b ? std::string(b + 4) : std::string();
    }
    static uint32_t display_px(uint32_t x, uint32_t y)
    {
        return view_state.display_image.pixels[y * view_state.display_image.stride + x];
    }
    static const uint16_t *raw_px(uint32_t x, uint32_t y)
    {
        return (const uint16_t *)((const uint8_t *)view_state.raw48_image.pixels +
                                  (size_t)y * view_state.raw48_image.stride) +
               3 * x;
    }
};

TEST_F(RawDevelop, OpensAGeneratedDngThroughEveryStep)
{
    dng_options opt = dng_options_default(); // 600 x 400, Kaldris Testbed 1, 2024:05:17 14:32:08
    std::wstring path = write(L"shot one.dng", dng_build(opt));
    wcscpy(view_state.save_path, L"C:\\old.pvx");
    ASSERT_EQ(app_markup_window, nullptr);

    ASSERT_EQ(doc_open_file(path.c_str()), 1);

    const std::vector<std::wstring> steps = {
        L"LOADER\nLoading file...",     L"RAW\nLoading file to raw processor... ", L"RAW\nUnpacking image... ",
        L"RAW\nUnpacking data... ",     L"RAW\nProcessing 48-bit image... ",       L"RAW\nGenerating final image... ",
        L"RAW\nRefreshing buffers... ", L"RAW\nRAW file loaded successfully... ",  L"OPEN\nFile loaded successfully...",
    };
    EXPECT_EQ(shown, steps);
    EXPECT_TRUE(rst_image_is_valid(&view_bubble_image)); // the last step is shown as a notification
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.back(), STATUS_NO_PROGRESS); // the progress is cleared at the end

    EXPECT_STREQ(view_state.raw_path, path.c_str());
    EXPECT_STREQ(view_state.display_name, L"shot one.dng");
    EXPECT_EQ(title(), L"shot one.dng | Kaldris Draw KDS Develio");
    EXPECT_EQ(view_state.save_path[0], 0);
    ASSERT_TRUE(IsWindow(app_markup_window)) << "the development opens the Mark-up window";

    const raw48_image &r = view_state.raw48_image;
    ASSERT_NE(r.pixels, nullptr);
    EXPECT_EQ(r.width, 600u);
    EXPECT_EQ(r.height, 400u);
    EXPECT_EQ(r.stride, 3600u);
    // With identity tables and no sharpening each display channel is (sample + 128) >> 8, capped.
    ASSERT_EQ(view_state.display_image.width, 600u);
    ASSERT_EQ(view_state.display_image.height, 400u);
    ASSERT_NE(rst_lock(&view_state.display_image, 0), nullptr);
    bool varied = false;
    for (uint32_t y = 0; y < 400; y += 37)
        for (uint32_t x = 0; x < 600; x += 41) {
            const uint16_t *s = raw_px(x, y);
            uint32_t want = 0;
            for (int c = 0; c < 3; c++) {
                uint32_t v = (s[c] + 128u) >> 8;
                want |= (v > 255 ? 255 : v) << (16 - 8 * c);
            }
            ASSERT_EQ(display_px(x, y), want) << x << "," << y;
            varied |= s[0] != raw_px(0, 0)[0];
        }
    rst_unlock(&view_state.display_image, 0);
    EXPECT_TRUE(varied) << "the developed picture is flat";

    // The shot's values; the date went through the file as local time and back.
    EXPECT_EQ(markup_text(), "exif.make=Kaldris;\r\n"
                             "exif.model=Testbed 1;\r\n"
                             "exif.artist=Test Writer;\r\n"
                             "exif.date_time=2024:05:17 14:32:08;\r\n"
                             "exif.date_time_original=2024:05:17 14:32:08;\r\n"
                             "exif.date_time_digitized=2024:05:17 14:32:08;\r\n"
                             "exif.exposure_time=1/125 sec;\r\n"
                             "exif.exposure_index=ISO-200;\r\n"
                             "exif.f_number=f/5.6;\r\n"
                             "exif.aperture=5.6;\r\n"
                             "exif.color_space=1 (sRGB);\r\n");
    EXPECT_EQ(memcmp(view_state.markup_block, "MARK", 4), 0);
    wchar_t shown_text[1024] = {};
    GetDlgItemTextW(app_markup_window, IDC_MU_TEXT, shown_text, 1024);
    const std::string block_text = markup_text(); // ASCII here
    EXPECT_EQ(std::wstring(shown_text), std::wstring(block_text.begin(), block_text.end()));
}

// An artist text with line breaks of its own stays one value on one line: the lines it carries never
// stand beside the real ones, and the text is otherwise kept.
TEST_F(RawDevelop, ACameraTextCannotAddMetadataLines)
{
    dng_options opt = dng_options_default();
    opt.width = 64;
    opt.height = 48;
    opt.artist = "x;\r\nexif.make=FORGED;\r\nexif.date_time=1999";
    ASSERT_EQ(doc_open_file(write(L"forged.dng", dng_build(opt)).c_str()), 1);
    EXPECT_EQ(markup_text(), "exif.make=Kaldris;\r\n"
                             "exif.model=Testbed 1;\r\n"
                             "exif.artist=x;  exif.make=FORGED;  exif.date_time=1999;\r\n"
                             "exif.date_time=2024:05:17 14:32:08;\r\n"
                             "exif.date_time_original=2024:05:17 14:32:08;\r\n"
                             "exif.date_time_digitized=2024:05:17 14:32:08;\r\n"
                             "exif.exposure_time=1/125 sec;\r\n"
                             "exif.exposure_index=ISO-200;\r\n"
                             "exif.f_number=f/5.6;\r\n"
                             "exif.aperture=5.6;\r\n"
                             "exif.color_space=1 (sRGB);\r\n");
}

TEST_F(RawDevelop, FailuresKeepThePreviousDocument)
{
    dng_options opt = dng_options_default();
    opt.width = 120;
    opt.height = 80;
    const size_t whole = dng_build(opt).size();
    // The same picture in twelve lossless-JPEG tiles, the last ending with the file.
    dng_options tiled = opt;
    tiled.compression = DNG_LOSSLESS_JPEG;
    tiled.tile_width = tiled.tile_length = 32;
    const std::vector<size_t> tiles = dng_pixel_data_offsets(tiled);
    ASSERT_EQ(tiles.size(), 12u);
    const size_t tiled_whole = dng_build(tiled).size();
    auto tile_data_cut = [&](int percent) {
        return dng_truncated(tiled, tiles[0] + (tiled_whole - tiles[0]) * percent / 100);
    };
    const wchar_t *missing = L"RAW ERROR\nCorrupted data or unexpected EOF";
    size_t rw2_data = 0;
    const std::vector<uint8_t> rw2 = dng_build_rw2(224, 128, &rw2_data); // two blocks of raw data
    ASSERT_FALSE(rw2.empty());
    std::wstring good = write(L"good.dng", dng_build(opt));
    ASSERT_EQ(doc_open_file(good.c_str()), 1);
    HGLOBAL block = view_state.markup_block;
    uint32_t corner = 0;
    ASSERT_NE(rst_lock(&view_state.display_image, 0), nullptr);
    corner = display_px(5, 5);
    rst_unlock(&view_state.display_image, 0);

    struct {
        const char *name;
        std::vector<uint8_t> bytes; // empty: the file does not exist
        const wchar_t *error;       // the library's text shown before the loader's; null: nothing at all
        uint64_t length = 0;        // 0, or the length the file is extended to (its new bytes never written)
    } cases[] = {
        {"missing file", {}, nullptr},
        {"not a RAW file", dng_random_bytes(1, 4096, false), L"RAW ERROR\nUnsupported file format or not RAW file"},
        {"TIFF header then noise", dng_random_bytes(2, 4096, true), L"RAW ERROR\n"},
        {"header only", dng_truncated(opt, 8), L"RAW ERROR\n"},
        {"cut inside the tags", dng_truncated(opt, 150), L"RAW ERROR\n"},
        {"cut inside the pixels", dng_truncated(opt, whole / 2), L"RAW ERROR\n"},
        {"last byte missing", dng_truncated(opt, whole - 1), L"RAW ERROR\n"},
        {"damaged pixel data read past", dng_damaged_lossless(opt), L"RAW ERROR\nCorrupted data or unexpected EOF"},
        // Pixel data missing. Where a piece of data runs out the decoder fails on its own (an input
        // error); where a piece is missing whole it is damaged data (a tile the decoder cannot start,
        // or data the stream notes was asked for beyond the end of the file).
        {"strip: the header alone", dng_truncated(opt, dng_pixel_data_offsets(opt)[0]), L"RAW ERROR\n"},
        {"tiles: the header alone", dng_truncated(tiled, tiles[0]), missing},
        {"tiles: 25 % of the tile data", tile_data_cut(25), L"RAW ERROR\n"},
        {"tiles: 50 % of the tile data", tile_data_cut(50), L"RAW ERROR\n"},
        {"tiles: 75 % of the tile data", tile_data_cut(75), L"RAW ERROR\n"},
        {"tiles: the first 3 of 12 whole", dng_truncated(tiled, tiles[3]), missing},
        {"tiles: the first 6 of 12 whole", dng_truncated(tiled, tiles[6]), missing},
        {"tiles: the first 9 of 12 whole", dng_truncated(tiled, tiles[9]), missing},
        {"RW2: the header alone", std::vector<uint8_t>(rw2.begin(), rw2.begin() + rw2_data), missing},
        {"RW2: its first block of raw data alone", std::vector<uint8_t>(rw2.begin(), rw2.begin() + rw2_data + 16384),
         missing},
        {"tiles: the last tile cut in half", dng_truncated(tiled, (tiles[11] + tiled_whole) / 2), L"RAW ERROR\n"},
        // A good picture at its start: the length alone refuses it, before a gigabyte is read.
        {"longer than any camera file", dng_build(opt), L"RAW ERROR\nImage too big for processing",
         RAW_STREAM_MAX_BYTES + 1},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring path = dir + L"\\bad.dng";
        DeleteFileW(path.c_str());
        if (!c.bytes.empty())
            write(L"bad.dng", c.bytes);
        if (c.length) {
            ASSERT_TRUE(extend(path, c.length));
        }
        shown.clear();
        view_bubble_expiry = 0; // no earlier notification for the repeat guard to compare with
        view_show_bubble(L"BEFORE\nsomething shown before", 3500);
        ASSERT_TRUE(rst_image_is_valid(&view_bubble_image));
        EXPECT_EQ(doc_open_file(path.c_str()), 0);
        if (!c.error) {
            EXPECT_TRUE(shown.empty());
            EXPECT_FALSE(rst_image_is_valid(&view_bubble_image)); // the notification was removed
        } else {
            ASSERT_GE(shown.size(), 3u);
            EXPECT_EQ(shown.front(), L"LOADER\nLoading file...");
            EXPECT_EQ(shown.back(), L"LOADER\nLoading FAILED!!...");
            const std::wstring &err = shown[shown.size() - 2];
            EXPECT_EQ(err.compare(0, wcslen(c.error), c.error), 0) << std::string(err.begin(), err.end());
            for (const std::wstring &t : shown)
                EXPECT_EQ(t.find(L"successfully"), std::wstring::npos);
        }
        EXPECT_STREQ(view_state.raw_path, good.c_str());
        EXPECT_EQ(title(), L"good.dng | Kaldris Draw KDS Develio");
        EXPECT_STREQ(view_state.display_name, L"good.dng");
        EXPECT_EQ(view_state.markup_block, block);
        ASSERT_EQ(view_state.display_image.width, 120u);
        ASSERT_NE(rst_lock(&view_state.display_image, 0), nullptr);
        EXPECT_EQ(display_px(5, 5), corner);
        rst_unlock(&view_state.display_image, 0);
    }
}

// Lossless-JPEG tiles (padded at the right and bottom edges, the last one ending exactly with the
// file) develop to the very picture their uncompressed twin does; so does a strip ending with the
// file.
TEST_F(RawDevelop, TiledLosslessDngsDevelopAsTheirUncompressedTwin)
{
    struct {
        uint32_t width, height, tile;
    } cases[] = {{100, 70, 32}, {96, 64, 16}, {66, 60, 10}};
    for (auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " in tiles of " << c.tile);
        dng_options opt = dng_options_default();
        opt.width = c.width;
        opt.height = c.height;
        opt.fill = dng_fill_textured; // steps of a quarter of the range and more between neighbours
        ASSERT_EQ(dng_pixel_data_offsets(opt)[0] + c.width * c.height * 2, dng_build(opt).size());
        ASSERT_EQ(doc_open_file(write(L"strip.dng", dng_build(opt)).c_str()), 1);
        const raw48_image &r = view_state.raw48_image;
        std::vector<uint8_t> strip((const uint8_t *)r.pixels, (const uint8_t *)r.pixels + (size_t)r.stride * r.height);

        opt.compression = DNG_LOSSLESS_JPEG;
        opt.tile_width = opt.tile_length = c.tile;
        ASSERT_EQ(doc_open_file(write(L"tiles.dng", dng_build(opt)).c_str()), 1);
        ASSERT_EQ(r.width, c.width);
        ASSERT_EQ(r.height, c.height);
        EXPECT_EQ(memcmp(r.pixels, strip.data(), strip.size()), 0);
    }
}

// A tile the picture needs is missing when its table has no entry for it, its offset or its bytes
// lie outside the file, or its stream does not start: for every tiled form that is damaged data,
// never a picture partly black under "loaded successfully". The decoder took the entries a short
// table lacks from the bytes after it, and ended the picture quietly at a tile it could not start.
// After each, the form's whole file opens.
TEST_F(RawDevelop, MissingTilesAreDamagedData)
{
    dng_options lossless = dng_options_default();
    lossless.width = 120;
    lossless.height = 80;
    lossless.compression = DNG_LOSSLESS_JPEG;
    lossless.tile_width = lossless.tile_length = 32; // 4 x 3 tiles
    dng_options lossy = lossless;
    lossy.linear_rgb = true;
    lossy.compression = DNG_LOSSY;
    dng_options deflate = lossless;
    deflate.compression = DNG_DEFLATE;
    const std::vector<size_t> tiles = dng_pixel_data_offsets(lossless);
    ASSERT_EQ(tiles.size(), 12u);

    struct {
        const char *name;
        const dng_options *form;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"lossless: 2 of 12 offsets", &lossless, dng_damaged_tiles(lossless, DNG_TILE_OFFSETS_SHORT, 2)},
        {"lossless: 11 of 12 offsets", &lossless, dng_damaged_tiles(lossless, DNG_TILE_OFFSETS_SHORT, 11)},
        {"lossless: 1 offset, the table's place", &lossless, dng_damaged_tiles(lossless, DNG_TILE_OFFSETS_SHORT, 1)},
        {"lossless: offsets zeroed", &lossless, dng_damaged_tiles(lossless, DNG_TILE_OFFSETS_ZEROED, 0)},
        {"lossless: the last offset outside", &lossless, dng_damaged_tiles(lossless, DNG_TILE_OFFSET_OUTSIDE, 11)},
        {"lossless: cut a byte into the first tile", &lossless, dng_truncated(lossless, tiles[0] + 1)},
        {"lossless: cut a byte into the fifth tile", &lossless, dng_truncated(lossless, tiles[4] + 1)},
        {"lossy: 2 of 12 offsets", &lossy, dng_damaged_tiles(lossy, DNG_TILE_OFFSETS_SHORT, 2)},
        {"lossy: offsets zeroed", &lossy, dng_damaged_tiles(lossy, DNG_TILE_OFFSETS_ZEROED, 0)},
        {"lossy: the last offset outside", &lossy, dng_damaged_tiles(lossy, DNG_TILE_OFFSET_OUTSIDE, 11)},
        {"deflate: 2 of 12 offsets", &deflate, dng_damaged_tiles(deflate, DNG_TILE_OFFSETS_SHORT, 2)},
        {"deflate: 2 of 12 byte counts", &deflate, dng_damaged_tiles(deflate, DNG_TILE_COUNTS_SHORT, 2)},
        {"deflate: offsets zeroed", &deflate, dng_damaged_tiles(deflate, DNG_TILE_OFFSETS_ZEROED, 0)},
        {"deflate: the last offset outside", &deflate, dng_damaged_tiles(deflate, DNG_TILE_OFFSET_OUTSIDE, 11)},
        {"deflate: the last tile's count past the end", &deflate,
         dng_damaged_tiles(deflate, DNG_TILE_COUNT_OUTSIDE, 11)},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.empty());
        shown.clear();
        EXPECT_EQ(doc_open_file(write(L"damaged.dng", c.bytes).c_str()), 0);
        ASSERT_GE(shown.size(), 2u);
        EXPECT_EQ(shown[shown.size() - 2], L"RAW ERROR\nCorrupted data or unexpected EOF");
        for (const std::wstring &t : shown)
            EXPECT_EQ(t.find(L"successfully"), std::wstring::npos);
        EXPECT_EQ(doc_open_file(write(L"whole.dng", dng_build(*c.form)).c_str()), 1);
    }
}

// A camera's lossless-JPEG TIFF in the sliced layout (slices side by side, each as tall as the
// picture, its stream holding them one after the other): the decoder bounded each sample's row but
// not its column, so slices together wider than the picture wrote past the rows they belong to, and
// past the raw buffer from its last rows. Such a layout, or one with a slice 0 wide (a division by
// zero), is damaged data at every width; a good file opens after each. A layout that fits the
// picture develops to the very picture of the same file without one.
TEST_F(RawDevelop, SlicesWiderThanThePictureAreDamagedData)
{
    dng_options opt = dng_options_default();
    opt.width = 64;
    opt.height = 48;
    opt.fill = dng_fill_textured;
    const std::wstring rows = write(L"rows.tif", dng_build_sliced_tiff(opt, 0, 0, 0));
    ASSERT_EQ(doc_open_file(rows.c_str()), 1);
    const raw48_image &r = view_state.raw48_image;
    ASSERT_EQ(r.width, 64u);
    ASSERT_EQ(r.height, 48u);
    const std::vector<uint8_t> unsliced((const uint8_t *)r.pixels, (const uint8_t *)r.pixels + (size_t)r.stride * r.height);

    struct layout {
        uint16_t slices, width, last;
    };
    const layout fitting[] = {{1, 32, 32}, {2, 20, 24}, {3, 16, 16}, {1, 2, 62}, {31, 2, 2}, {1, 31, 33}, {3, 21, 1}};
    for (const layout &l : fitting) {
        SCOPED_TRACE(testing::Message() << "fits: " << l.slices << " x " << l.width << " + " << l.last);
        ASSERT_EQ(doc_open_file(write(L"sliced.tif", dng_build_sliced_tiff(opt, l.slices, l.width, l.last)).c_str()),
                  1);
        ASSERT_EQ(r.width, 64u);
        ASSERT_EQ(r.height, 48u);
        EXPECT_EQ(memcmp(r.pixels, unsliced.data(), unsliced.size()), 0);
    }

    // Wider than the picture by one slice or by many, by its last slice, by two columns and by one;
    // then 0 wide. From 600 columns on, the writes ran past the end of the raw buffer itself:
    // {1, 600, 600} is the fuzz loop's regression file.
    const layout misplaced[] = {
        {1, 66, 66}, {1, 96, 96}, {1, 128, 128}, {1, 600, 600}, {1, 1000, 1000}, {1, 64, 2}, {2, 32, 2}, {4, 16, 16},
        {3, 30, 2},  {32, 2, 2},  {1, 2, 64},    {1, 64, 1},    {1, 32, 33},     {21, 3, 2}, {1, 0, 64}, {1, 64, 0},
    };
    for (const layout &l : misplaced) {
        SCOPED_TRACE(testing::Message() << "damaged: " << l.slices << " x " << l.width << " + " << l.last);
        const std::vector<uint8_t> bytes = dng_build_sliced_tiff(opt, l.slices, l.width, l.last);
        ASSERT_FALSE(bytes.empty());
        shown.clear();
        EXPECT_EQ(doc_open_file(write(L"damaged.tif", bytes).c_str()), 0);
        ASSERT_GE(shown.size(), 2u);
        EXPECT_EQ(shown[shown.size() - 2], L"RAW ERROR\nCorrupted data or unexpected EOF");
        for (const std::wstring &t : shown)
            EXPECT_EQ(t.find(L"successfully"), std::wstring::npos);
        EXPECT_EQ(doc_open_file(rows.c_str()), 1);
    }
}

// Tiles whose streams say they hold 8 of their 32 rows left rows 8 to 31 unwritten (black, thanks to
// the zeroed raw buffer, not what an earlier file left in the memory). Such a tile holds less than
// its place and is refused as damaged data, also right after a bright picture of the same size
// whose buffers the decoder could reuse: the document then holds no picture, and the bright one
// develops as before.
TEST_F(RawDevelop, TilesThatLeaveRowsUnwrittenAreRefused)
{
    dng_options opt = dng_options_default();
    opt.width = 120;
    opt.height = 80;
    opt.compression = DNG_LOSSLESS_JPEG;
    opt.tile_width = opt.tile_length = 32;
    std::vector<uint8_t> short_tiles = dng_damaged_tiles(opt, DNG_TILE_SHORT_STREAMS, 8);
    ASSERT_FALSE(short_tiles.empty());
    opt.fill = [](void *, uint32_t, uint32_t, int) -> uint16_t { return 60000; };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(doc_open_file(write(L"bright.dng", dng_build(opt)).c_str()), 1);
        ASSERT_GT(raw_px(60, 20)[1], 30000);
        shown.clear();
        ASSERT_EQ(doc_open_file(write(L"short.dng", short_tiles).c_str()), 0);
        ASSERT_GE(shown.size(), 2u);
        EXPECT_EQ(shown[shown.size() - 2], L"RAW ERROR\nCorrupted data or unexpected EOF");
        EXPECT_EQ(view_state.raw48_image.pixels, nullptr);
    }
}

// The smallest file of the maker's block-coded kind, its raw data ending with the file, opens.
TEST_F(RawDevelop, AnRw2WhoseRawDataEndsWithTheFileOpens)
{
    size_t data = 0;
    std::vector<uint8_t> rw2 = dng_build_rw2(224, 128, &data);
    ASSERT_EQ(rw2.size(), data + 224 * 128 / 14 * 16);
    ASSERT_EQ(doc_open_file(write(L"whole.rw2", rw2).c_str()), 1);
    EXPECT_EQ(title(), L"whole.rw2 | Kaldris Draw KDS Develio");
    EXPECT_NE(view_state.raw48_image.pixels, nullptr);
}

// A count read from the file that the rest of the file cannot hold is damaged data, refused before
// the decoder loops over it: a lossy DNG's opcode list (read past the file's end, a count is
// 0xFFFFFFFF, a walk of hours; a changed real file's count of 111,534,571 took over a minute). The
// bound is exact: each opcode takes at least 16 bytes, so one more than the rest of the file holds
// is refused and exactly what it holds is not. For those two the list's last opcode maps plane 3,
// where the decoder ends its walk, so a count that passes never reads the file's other bytes as
// opcodes. The same file with its true count opens, and so does a good file after each refused one.
TEST_F(RawDevelop, AnOpcodeCountTheFileCannotHoldIsRefused)
{
    dng_options opt = dng_options_default();
    opt.width = 64;
    opt.height = 48;
    opt.linear_rgb = true;
    opt.compression = DNG_LOSSY;
    opt.tile_width = opt.tile_length = 16;
    const std::vector<uint8_t> good_list = dng_opcode_list(opt.width, opt.height, 3);
    opt.opcode_list = good_list.data();
    opt.opcode_list_bytes = (uint32_t)good_list.size();
    const std::wstring good = write(L"mapped.dng", dng_build(opt));
    ASSERT_EQ(doc_open_file(good.c_str()), 1);

    // Where the list lies decides what the rest of the file holds: the bytes after its count.
    const std::vector<uint8_t> ending_list = dng_opcode_list(opt.width, opt.height, 4);
    dng_options ending = opt;
    ending.opcode_list = ending_list.data();
    ending.opcode_list_bytes = (uint32_t)ending_list.size();
    const std::vector<uint8_t> file = dng_build(ending);
    const auto list_at = std::search(file.begin(), file.end(), ending_list.begin(), ending_list.end());
    ASSERT_NE(list_at, file.end());
    const uint32_t rest_holds = (uint32_t)((file.end() - list_at - 4) / 16);
    ASSERT_GT(rest_holds, 5u);

    struct {
        uint32_t count;
        uint32_t planes;
        int opened;
    } cases[] = {
        {0xFFFFFFFFu, 3, 0},
        {111534571u, 3, 0},
        {rest_holds + 1, 4, 0},
        {rest_holds, 4, 1},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.count);
        const std::vector<uint8_t> list = dng_opcode_list(opt.width, opt.height, c.planes, c.count);
        dng_options bad = opt;
        bad.opcode_list = list.data();
        bad.opcode_list_bytes = (uint32_t)list.size();
        const std::vector<uint8_t> bytes = dng_build(bad);
        if (c.planes == 4) {
            ASSERT_EQ(bytes.size(), file.size()); // the same layout, so the same rest
        }
        const std::wstring path = write(L"counted.dng", bytes);
        shown.clear();
        // Without a bound the walk does not end in any time a user waits.
        int opened;
        {
            test_process_deadline deadline("opening a DNG whose opcode count exceeds the file", 60);
            opened = doc_open_file(path.c_str());
        }
        EXPECT_EQ(opened, c.opened);
        if (!c.opened) {
            ASSERT_GE(shown.size(), 2u);
            EXPECT_EQ(shown[shown.size() - 2], L"RAW ERROR\nCorrupted data or unexpected EOF");
            for (const std::wstring &t : shown)
                EXPECT_EQ(t.find(L"successfully"), std::wstring::npos);
            EXPECT_EQ(doc_open_file(good.c_str()), 1);
            EXPECT_EQ(title(), L"mapped.dng | Kaldris Draw KDS Develio");
        } else {
            EXPECT_EQ(title(), L"counted.dng | Kaldris Draw KDS Develio");
        }
    }
}

// Device and pipe names are refused with a text before anything is opened; the document stays.
TEST_F(RawDevelop, DevicesAndPipesAreRefusedWithAText)
{
    std::wstring good = write_small(L"good.dng");
    ASSERT_EQ(doc_open_file(good.c_str()), 1);
    const wchar_t *refused[] = {L"\\\\.\\pipe\\kds_doc_none", L"\\\\localhost\\pipe\\kds_doc_none", L"NUL",
                                L"\\\\.\\COM1", L"\\\\?\\C:\\windows\\win.ini"};
    for (size_t i = 0; i < sizeof refused / sizeof *refused; ++i) {
        SCOPED_TRACE(testing::Message() << "path " << i);
        shown.clear();
        EXPECT_EQ(doc_open_file(refused[i]), 0);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], doc_not_disk_text);
        EXPECT_STREQ(view_state.raw_path, good.c_str());
        EXPECT_EQ(title(), L"good.dng | Kaldris Draw KDS Develio");
    }
}

// Reload of a file that went bad: only the library's text, no 16-bit pixels afterwards, the
// picture stays; the next good development brings everything back.
TEST_F(RawDevelop, FailedReloadShowsOnlyTheLibraryText)
{
    std::wstring path = write_small(L"reload.dng");
    ASSERT_EQ(doc_open_file(path.c_str()), 1);
    write(L"reload.dng", dng_random_bytes(5, 4096, false));
    shown.clear();
    EXPECT_EQ(raw_develop(), 0);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), L"RAW ERROR\nUnsupported file format or not RAW file");
    for (const std::wstring &t : shown)
        EXPECT_EQ(t.find(L"LOADER"), std::wstring::npos);
    EXPECT_EQ(view_state.raw48_image.pixels, nullptr);
    EXPECT_EQ(view_state.display_image.width, 64u);
    EXPECT_EQ(adj_render_display(&view_state.raw48_image, &view_state.display_image), 0);

    write_small(L"reload.dng");
    EXPECT_EQ(raw_develop(), 1);
    EXPECT_NE(view_state.raw48_image.pixels, nullptr);
}

// A display image whose pixels cannot be written (read-only memory behind the record): the
// conversion faults, the fault is caught, and the opening fails instead of claiming success.
TEST_F(RawDevelop, AFailedRenderIsAFailure)
{
    std::wstring path = write_small(L"render.dng");
    void *ro = VirtualAlloc(nullptr, 64 * 48 * 4, MEM_COMMIT | MEM_RESERVE, PAGE_READONLY);
    ASSERT_NE(ro, nullptr);
    rst_image &d = view_state.display_image;
    d.width = 64;
    d.height = 48;
    d.stride = 64;
    d.pixels = (uint32_t *)ro;
    d.kind = RST_KIND_MEM;
    wcscpy(view_state.raw_path, L"C:\\before.dng");

    EXPECT_EQ(doc_open_file(path.c_str()), 0);
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[shown.size() - 2], L"RAW ERROR\nThe developed image could not be displayed");
    EXPECT_EQ(shown.back(), L"LOADER\nLoading FAILED!!...");
    for (const std::wstring &t : shown)
        EXPECT_EQ(t.find(L"successfully"), std::wstring::npos);
    EXPECT_STREQ(view_state.raw_path, L"C:\\before.dng");
    EXPECT_EQ(title(), L"Develio");
    EXPECT_EQ(view_state.display_name[0], 0);
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.back(), STATUS_NO_PROGRESS); // progress cleared

    memset(&d, 0, sizeof(d));
    VirtualFree(ro, 0, MEM_RELEASE);
}

TEST_F(RawDevelop, GreyImagesAreExpandedToThreeEqualSamples)
{
    dng_options opt = dng_options_default();
    opt.width = 90;
    opt.height = 60;
    opt.monochrome = true;
    std::wstring path = write(L"grey.dng", dng_build(opt));
    ASSERT_EQ(doc_open_file(path.c_str()), 1);
    const raw48_image &r = view_state.raw48_image;
    ASSERT_EQ(r.width, 90u);
    ASSERT_EQ(r.height, 60u);
    bool varied = false;
    for (uint32_t y = 0; y < r.height; y++)
        for (uint32_t x = 0; x < r.width; x++) {
            const uint16_t *s = raw_px(x, y);
            ASSERT_EQ(s[0], s[1]) << x << "," << y;
            ASSERT_EQ(s[0], s[2]) << x << "," << y;
            varied |= s[0] != raw_px(0, 0)[0];
        }
    EXPECT_TRUE(varied);
}

// The 16-bit image is written straight from the decoder; it must hold exactly what the decoder's
// own memory image of the same file and parameters holds, colour and grey alike.
TEST_F(RawDevelop, TheDevelopedImageIsTheDecodersMemoryImage)
{
    for (bool grey : {false, true}) {
        SCOPED_TRACE(grey ? "grey" : "colour");
        dng_options opt = dng_options_default();
        opt.width = 130;
        opt.height = 70;
        opt.monochrome = grey;
        std::wstring path = write(grey ? L"same grey.dng" : L"same colour.dng", dng_build(opt));
        ASSERT_EQ(doc_open_file(path.c_str()), 1);

        LibRaw lr;
        raw_set_params(&lr.imgdata.params, &view_state.camera_options);
        ASSERT_EQ(lr.open_file(path.c_str()), LIBRAW_SUCCESS);
        ASSERT_EQ(lr.unpack(), LIBRAW_SUCCESS);
        ASSERT_EQ(lr.dcraw_process(), LIBRAW_SUCCESS);
        int err = 0;
        libraw_processed_image_t *img = lr.dcraw_make_mem_image(&err);
        ASSERT_NE(img, nullptr);
        const raw48_image &r = view_state.raw48_image;
        ASSERT_EQ(r.width, img->width);
        ASSERT_EQ(r.height, img->height);
        const uint16_t *m = (const uint16_t *)img->data;
        const int colors = img->colors;
        for (uint32_t y = 0; y < r.height; y++)
            for (uint32_t x = 0; x < r.width; x++)
                for (int c = 0; c < 3; c++)
                    ASSERT_EQ(raw_px(x, y)[c], m[((size_t)y * r.width + x) * colors + (colors == 3 ? c : 0)])
                        << x << "," << y << "," << c;
        LibRaw::dcraw_clear_mem(img);
    }
}

// A fullwidth reverse solidus and a CJK character: the narrow code page cannot carry them (the
// first would even become a real separator), the wide open does.
TEST_F(RawDevelop, OpensPathsTheAnsiCodePageCannotCarry)
{
    std::wstring sub = dir + L"\\\x4E2D\x6587";
    ASSERT_TRUE(CreateDirectoryW(sub.c_str(), nullptr));
    std::wstring path = sub + L"\\a\xFF3C"
                              L"b.dng";
    std::vector<uint8_t> bytes = small_dng();
    ASSERT_TRUE(test_write_file(path, bytes.data(), bytes.size()));
    EXPECT_EQ(doc_open_file(path.c_str()), 1);
    EXPECT_STREQ(view_state.display_name, L"a\xFF3C"
                                          L"b.dng");
}

// An opening (reload false) or a Reload (true) run under the fault guard, as the message loop runs
// them: 1 when it returned, with its result in *result.
struct guarded_develop {
    const wchar_t *path;
    bool reload;
    int result;
};
void guarded_develop_body(void *arg)
{
    guarded_develop *g = static_cast<guarded_develop *>(arg);
    g->result = g->reload ? raw_develop() : doc_open_file(g->path);
}
int develop_guarded(const std::wstring &path, bool reload, int *result)
{
    guarded_develop g = {path.c_str(), reload, -1};
    int returned = fault_call_guarded(guarded_develop_body, &g, nullptr);
    *result = g.result;
    return returned;
}

// The 16-bit picture of the current development.
std::vector<uint8_t> raw48_bytes()
{
    const raw48_image &r = view_state.raw48_image;
    if (!r.pixels)
        return {};
    const uint8_t *p = (const uint8_t *)r.pixels;
    return std::vector<uint8_t>(p, p + (size_t)r.stride * r.height);
}

// A CFAPattern of 36 values in a file whose pattern repeats every 2x2 pixels: the decoder takes it
// for a 6x6 pattern. Once such values ran over the decoder object; now the file is refused or
// developed, and the next file develops as it would have on its own.
TEST_F(RawDevelop, ThirtySixPatternValuesInATwoByTwoFile)
{
    std::wstring good = write_small(L"good.dng");
    ASSERT_EQ(doc_open_file(good.c_str()), 1);
    const std::vector<uint8_t> want = raw48_bytes();

    uint8_t values[36];
    for (int i = 0; i < 36; i++)
        values[i] = (uint8_t)((i / 6 + i) % 3); // each row of six holds all three colours
    dng_options opt = dng_options_default();
    opt.width = 64;
    opt.height = 48;
    opt.cfa_pattern = values;
    opt.cfa_pattern_count = 36;
    std::wstring bad = write(L"pattern36.dng", dng_build(opt));
    shown.clear();
    int result = -1;
    ASSERT_EQ(develop_guarded(bad, false, &result), 1) << "the decoder faulted";
    if (result == 0) {
        ASSERT_GE(shown.size(), 2u);
        EXPECT_EQ(shown[shown.size() - 2].rfind(L"RAW ERROR\n", 0), 0u) << shown[shown.size() - 2];
        EXPECT_EQ(shown.back(), L"LOADER\nLoading FAILED!!...");
    } else {
        EXPECT_EQ(result, 1);
        EXPECT_EQ(view_state.raw48_image.width, 64u);
        EXPECT_EQ(view_state.raw48_image.height, 48u);
    }

    ASSERT_EQ(develop_guarded(good, false, &result), 1) << "the decoder faulted";
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(raw48_bytes() == want);
}

// A fault in the middle of a development (here raised from the progress report), after which the
// object is written over as a fault in the decoder may have left it: the next opening or Reload
// develops on a new object without touching the old one, to the same picture as before.
TEST_F(RawDevelop, AFaultRetiresTheDecoderObject)
{
    std::wstring good = write_small(L"good.dng");
    for (bool reload : {false, true}) {
        SCOPED_TRACE(reload ? "reload" : "open");
        ASSERT_EQ(doc_open_file(good.c_str()), 1);
        const std::vector<uint8_t> want = raw48_bytes();
        ASSERT_FALSE(want.empty());

        fault_on_progress = true;
        int result = -1;
        EXPECT_EQ(develop_guarded(good, reload, &result), 0) << "no fault was raised";
        fault_on_progress = false;
        raw_decoder *damaged = view_state.raw_processor;
        ASSERT_NE(damaged, nullptr);
        memset((void *)damaged, 0xA5, sizeof(raw_decoder));

        ASSERT_EQ(develop_guarded(good, reload, &result), 1) << "the damaged object was used";
        EXPECT_EQ(result, 1);
        EXPECT_NE(view_state.raw_processor, damaged);
        EXPECT_TRUE(raw48_bytes() == want);
    }
}

TEST(RawProgress, PassesIterationAndExpectedAndNeverCancels)
{
    percents.clear();
    app_status_window = make_recording_status_bar();
    EXPECT_EQ(doc_raw_progress(nullptr, LIBRAW_PROGRESS_OPEN, 1, 3), 0);
    EXPECT_EQ(percents, std::vector<int32_t>{33});
    DestroyWindow(app_status_window);
    app_status_window = nullptr;
}

} // namespace

namespace {

// Opening the document's own path again (the buffer the opening overwrites) develops it anew.
TEST_F(RawDevelop, OpeningTheDocumentsOwnPathAgain)
{
    std::wstring path = write_small(L"again.dng");
    ASSERT_EQ(doc_open_file(path.c_str()), 1);
    EXPECT_EQ(doc_open_file(view_state.raw_path), 1);
    EXPECT_STREQ(view_state.raw_path, path.c_str());
    EXPECT_STREQ(view_state.display_name, L"again.dng");
}

// Every file the fuzz runs keep as a regression (tests/fuzz/regressions, copied beside the test
// programs) opens in the shipped build as the user opens it, or is refused with the decoder's text: no
// fault, no hang (the deadline), and the document goes on working (a good file opens after each).
TEST_F(RawDevelop, EveryFuzzRegressionFileOpensOrIsRefusedWithAText)
{
    const std::wstring good = write_small(L"good.dng");
    const std::wstring folder = test_bin_dir() + L"\\fixtures\\regressions";
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
        do
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                names.push_back(found.cFileName);
        while (FindNextFileW(h, &found));
        FindClose(h);
    }
    // The folder holds a file for each mend of the decoder: fewer means the copy did not reach here.
    ASSERT_GE(names.size(), 20u) << "no regression files in " << std::string(folder.begin(), folder.end());
    for (const std::wstring &name : names) {
        const std::string narrow(name.begin(), name.end());
        SCOPED_TRACE(narrow);
        shown.clear();
        const std::string what = "opening the fuzz regression file " + narrow;
        int opened;
        {
            test_process_deadline deadline(what.c_str(), 60);
            opened = doc_open_file((folder + L"\\" + name).c_str());
        }
        ASSERT_FALSE(shown.empty());
        if (opened) {
            EXPECT_EQ(shown.back(), L"OPEN\nFile loaded successfully...");
        } else {
            ASSERT_GE(shown.size(), 2u);
            EXPECT_EQ(shown.back(), L"LOADER\nLoading FAILED!!...");
            const std::wstring &error = shown[shown.size() - 2];
            EXPECT_EQ(error.compare(0, 10, L"RAW ERROR\n"), 0) << std::string(error.begin(), error.end());
            EXPECT_GT(error.size(), 10u);
        }
        ASSERT_EQ(doc_open_file(good.c_str()), 1);
    }
}

} // namespace
