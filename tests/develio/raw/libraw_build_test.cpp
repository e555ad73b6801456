// The LibRaw build reads, unpacks and develops the test DNG writer's files, and rejects damaged ones.
#include "libraw.h"

#include <windows.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <math.h>
#include <string.h>
#include <time.h>

#include "develop_fixture.h"
#include "dng_writer.h"
#include "fault_guard.h"
#include "test_util.h"

namespace {

class LibRawBuild : public ::testing::Test {
protected:
    void SetUp() override { dir_ = test_make_temp_dir(L"libraw"); }
    void TearDown() override { test_remove_tree(dir_); }

    std::wstring write(const wchar_t *name, const std::vector<uint8_t> &bytes)
    {
        return develop_write_file(dir_, name, bytes);
    }

    std::wstring dir_;
};

// Mean of the 8-bit developed image over a box centred on (cx, cy), for one channel or (c < 0)
// all of them.
double box_mean(const libraw_processed_image_t *img, int cx, int cy, int half, int c)
{
    double sum = 0;
    int n = 0;
    for (int y = cy - half; y <= cy + half; ++y)
        for (int x = cx - half; x <= cx + half; ++x) {
            if (x < 0 || y < 0 || x >= img->width || y >= img->height)
                continue;
            const unsigned char *p = img->data + ((size_t)y * img->width + x) * img->colors;
            for (int k = 0; k < img->colors; ++k)
                if (c < 0 || c == k) {
                    sum += p[k];
                    ++n;
                }
        }
    return n ? sum / n : 0;
}

// Where source pixel (x, y) of a w x h raw lands once the TIFF orientation is applied.
void oriented(uint16_t orientation, int w, int h, int x, int y, int *ox, int *oy)
{
    switch (orientation) {
    case 3:
        *ox = w - 1 - x;
        *oy = h - 1 - y;
        break;
    case 6:
        *ox = h - 1 - y;
        *oy = x;
        break;
    case 8:
        *ox = y;
        *oy = w - 1 - x;
        break;
    default:
        *ox = x;
        *oy = y;
        break;
    }
}

struct DevelopCase {
    uint32_t width, height;
    uint16_t orientation;
};

void PrintTo(const DevelopCase &c, std::ostream *os)
{
    *os << c.width << "x" << c.height << " orientation " << c.orientation;
}

class LibRawDevelop : public LibRawBuild, public ::testing::WithParamInterface<DevelopCase> {};

// Metadata written is read back as given, raw samples round-trip exactly, and the developed image
// has the oriented size with the scene's bright disc and dark block where the writer drew them.
TEST_P(LibRawDevelop, OpensUnpacksAndDevelops)
{
    const DevelopCase tc = GetParam();
    dng_options opt = dng_options_default();
    opt.width = tc.width;
    opt.height = tc.height;
    opt.orientation = tc.orientation;
    opt.make = "Kaldris";
    opt.model = "Bench 7";
    opt.artist = "A. Tester";
    opt.date_time = "2023:11:02 09:15:42";
    opt.iso = 800;
    opt.exposure_num = 1;
    opt.exposure_den = 250;
    opt.fnumber_num = 4;
    opt.fnumber_den = 1;
    opt.black_level = 256;
    opt.white_level = 16383;
    std::wstring path = write(L"in.dng", dng_build(opt));

    LibRaw *lr = new LibRaw;
    ASSERT_EQ(LIBRAW_SUCCESS, lr->open_file(path.c_str()));
    const libraw_data_t &d = lr->imgdata;
    EXPECT_STREQ("Kaldris", d.idata.make);
    EXPECT_STREQ("Bench 7", d.idata.model);
    EXPECT_EQ(0x01040000u, d.idata.dng_version);
    EXPECT_EQ(3, d.idata.colors);
    EXPECT_FLOAT_EQ(800.0f, d.other.iso_speed);
    EXPECT_FLOAT_EQ(1.0f / 250.0f, d.other.shutter);
    EXPECT_FLOAT_EQ(4.0f, d.other.aperture);
    EXPECT_STREQ("A. Tester", d.other.artist);
    time_t ts = d.other.timestamp;
    struct tm *lt = localtime(&ts);
    ASSERT_TRUE(lt != nullptr);
    EXPECT_EQ(2023, lt->tm_year + 1900);
    EXPECT_EQ(11, lt->tm_mon + 1);
    EXPECT_EQ(2, lt->tm_mday);
    EXPECT_EQ(9, lt->tm_hour);
    EXPECT_EQ(15, lt->tm_min);
    EXPECT_EQ(42, lt->tm_sec);
    EXPECT_EQ(tc.width, d.sizes.raw_width);
    EXPECT_EQ(tc.height, d.sizes.raw_height);
    EXPECT_EQ(tc.width, d.sizes.width);
    EXPECT_EQ(tc.height, d.sizes.height);
    // RGGB: red at the origin, blue diagonally next to it.
    EXPECT_EQ(0, lr->COLOR(0, 0));
    EXPECT_EQ(2, lr->COLOR(1, 1));
    EXPECT_EQ(1, lr->COLOR(0, 1) == 3 ? 1 : lr->COLOR(0, 1));
    EXPECT_EQ(1, lr->COLOR(1, 0) == 3 ? 1 : lr->COLOR(1, 0));
    // The as-shot neutral becomes the camera multipliers (its inverse), relative to green.
    ASSERT_GT(d.color.cam_mul[1], 0.0f);
    EXPECT_NEAR(1.0 / 0.5, d.color.cam_mul[0] / d.color.cam_mul[1], 1e-3);
    EXPECT_NEAR(1.0 / 0.65, d.color.cam_mul[2] / d.color.cam_mul[1], 1e-3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(opt.color_matrix[i * 3 + j], d.color.dng_color[0].colormatrix[i][j], 1e-4);

    ASSERT_EQ(LIBRAW_SUCCESS, lr->unpack());
    ASSERT_TRUE(d.rawdata.raw_image != nullptr);
    const unsigned pitch = d.sizes.raw_pitch / 2;
    int mismatches = 0;
    for (uint32_t y = 0; y < tc.height; ++y)
        for (uint32_t x = 0; x < tc.width; ++x)
            mismatches += d.rawdata.raw_image[(size_t)y * pitch + x] != dng_pattern_sample(opt, x, y);
    EXPECT_EQ(0, mismatches);
    EXPECT_EQ(256u, d.color.black);
    EXPECT_EQ(16383u, d.color.maximum);

    lr->imgdata.params.use_camera_wb = 1;
    ASSERT_EQ(LIBRAW_SUCCESS, lr->dcraw_process());
    int err = 0;
    libraw_processed_image_t *img = lr->dcraw_make_mem_image(&err);
    ASSERT_TRUE(img != nullptr) << err;
    bool swapped = tc.orientation >= 5;
    EXPECT_EQ(LIBRAW_IMAGE_BITMAP, img->type);
    EXPECT_EQ(swapped ? tc.height : tc.width, (uint32_t)img->width);
    EXPECT_EQ(swapped ? tc.width : tc.height, (uint32_t)img->height);
    EXPECT_EQ(3, img->colors);
    EXPECT_EQ(8, img->bits);
    if (img->width > 0 && img->height > 0 && img->colors == 3) {
        int w = (int)tc.width, h = (int)tc.height, half = std::max(2, (int)std::min(w, h) / 40);
        int dx, dy, bx, by, sx, sy;
        oriented(tc.orientation, w, h, (int)(0.72 * w), (int)(0.28 * h), &dx, &dy); // orange disc
        oriented(tc.orientation, w, h, (int)(0.21 * w), (int)(0.55 * h), &bx, &by); // dark block
        oriented(tc.orientation, w, h, w / 2, h / 20, &sx, &sy);                    // sky
        EXPECT_GT(box_mean(img, dx, dy, half, -1), box_mean(img, bx, by, half, -1) + 40);
        EXPECT_GT(box_mean(img, dx, dy, half, 0), box_mean(img, dx, dy, half, 2) + 40);
        EXPECT_GT(box_mean(img, sx, sy, half, 2), box_mean(img, sx, sy, half, 0));
    }
    LibRaw::dcraw_clear_mem(img);
    delete lr;
}

INSTANTIATE_TEST_SUITE_P(Sizes, LibRawDevelop,
                         ::testing::Values(DevelopCase{600, 400, 1}, DevelopCase{301, 207, 1}, DevelopCase{320, 240, 3},
                                           DevelopCase{320, 240, 6}, DevelopCase{240, 320, 8}));

TEST_F(LibRawBuild, DevelopsMonochromeDng)
{
    dng_options opt = dng_options_default();
    opt.monochrome = true;
    opt.width = 200;
    opt.height = 150;
    std::wstring path = write(L"mono.dng", dng_build(opt));

    LibRaw *lr = new LibRaw;
    ASSERT_EQ(LIBRAW_SUCCESS, lr->open_file(path.c_str()));
    EXPECT_EQ(1, lr->imgdata.idata.colors);
    EXPECT_EQ(0u, lr->imgdata.idata.filters);
    EXPECT_STREQ("Kaldris", lr->imgdata.idata.make);
    EXPECT_FLOAT_EQ(200.0f, lr->imgdata.other.iso_speed);
    ASSERT_EQ(LIBRAW_SUCCESS, lr->unpack());
    ASSERT_EQ(LIBRAW_SUCCESS, lr->dcraw_process());
    int err = 0;
    libraw_processed_image_t *img = lr->dcraw_make_mem_image(&err);
    ASSERT_TRUE(img != nullptr) << err;
    EXPECT_EQ(200, img->width);
    EXPECT_EQ(150, img->height);
    EXPECT_EQ(1, img->colors);
    if (img->colors == 1 && img->width == 200 && img->height == 150) {
        // Disc brighter than the block, as drawn.
        EXPECT_GT(box_mean(img, 144, 42, 3, 0), box_mean(img, 42, 82, 3, 0) + 40);
    }
    LibRaw::dcraw_clear_mem(img);
    delete lr;
}

// The writer's pixel sources, in their order of precedence, reach the file sample for sample.
TEST_F(LibRawBuild, CallerSamplesAndFillReachTheFile)
{
    static const auto fill = [](void *user, uint32_t x, uint32_t y, int color) -> uint16_t {
        return (uint16_t)(*(uint16_t *)user + x * 7 + y * 1000 + color * 3);
    };
    dng_options opt = dng_options_default();
    opt.width = 64;
    opt.height = 48;
    uint16_t base = 100;
    opt.fill = fill;
    opt.fill_user = &base;
    std::vector<uint16_t> given(64 * 48);
    for (size_t i = 0; i < given.size(); ++i)
        given[i] = (uint16_t)(i * 13);

    for (int use_array = 0; use_array < 2; ++use_array) {
        opt.samples = use_array ? given.data() : nullptr;
        LibRaw *lr = new LibRaw;
        std::wstring path = write(use_array ? L"array.dng" : L"fill.dng", dng_build(opt));
        ASSERT_EQ(LIBRAW_SUCCESS, lr->open_file(path.c_str()));
        ASSERT_EQ(LIBRAW_SUCCESS, lr->unpack());
        const unsigned pitch = lr->imgdata.sizes.raw_pitch / 2;
        int mismatches = 0;
        for (uint32_t y = 0; y < 48; ++y)
            for (uint32_t x = 0; x < 64; ++x) {
                // RGGB by hand: red on even rows and columns, blue on odd ones, green elsewhere.
                int color = (y % 2 == 0 && x % 2 == 0) ? 0 : (y % 2 == 1 && x % 2 == 1) ? 2 : 1;
                uint16_t want =
                    use_array ? (uint16_t)((y * 64 + x) * 13) : (uint16_t)(100 + x * 7 + y * 1000 + color * 3);
                mismatches += lr->imgdata.rawdata.raw_image[(size_t)y * pitch + x] != want;
            }
        EXPECT_EQ(0, mismatches) << (use_array ? "samples array" : "fill callback");
        delete lr;
    }
}

// A 24-megapixel file, as benchmarks use: built in one buffer of exactly the file's size, with
// every sample where a reader expects it.
TEST_F(LibRawBuild, LargeFile)
{
    dng_options opt = dng_options_default();
    opt.width = 6000;
    opt.height = 4000;
    std::vector<uint8_t> file = dng_build(opt);
    ASSERT_GE(file.size(), 48000000u);
    EXPECT_LT(file.size(), 48000000u + 4096);
    EXPECT_EQ(file.size(), file.capacity());
    std::wstring path = write(L"large.dng", file);
    file = std::vector<uint8_t>();

    LibRaw *lr = new LibRaw;
    ASSERT_EQ(LIBRAW_SUCCESS, lr->open_file(path.c_str()));
    EXPECT_EQ(6000, lr->imgdata.sizes.raw_width);
    EXPECT_EQ(4000, lr->imgdata.sizes.raw_height);
    ASSERT_EQ(LIBRAW_SUCCESS, lr->unpack());
    const unsigned pitch = lr->imgdata.sizes.raw_pitch / 2;
    static const uint32_t probes[][2] = {{0, 0}, {5999, 0}, {0, 3999}, {5999, 3999}, {4321, 1234}, {3000, 2000}};
    for (const auto &p : probes)
        EXPECT_EQ(dng_pattern_sample(opt, p[0], p[1]), lr->imgdata.rawdata.raw_image[(size_t)p[1] * pitch + p[0]])
            << p[0] << "," << p[1];
    delete lr;
}

// Opening, unpacking and developing under the fault guard, so a crash is reported as a failure.
struct damaged_run {
    LibRaw *lr;
    const wchar_t *path;
    int open_rc, unpack_rc, process_rc;
};

// LibRaw reports reads past the end through this; the default prints to stderr.
void quiet_data_error(void *, const char *, const int) {}

void damaged_body(void *arg)
{
    damaged_run *r = (damaged_run *)arg;
    r->open_rc = r->lr->open_file(r->path);
    if (r->open_rc == LIBRAW_SUCCESS)
        r->unpack_rc = r->lr->unpack();
    if (r->open_rc == LIBRAW_SUCCESS && r->unpack_rc == LIBRAW_SUCCESS)
        r->process_rc = r->lr->dcraw_process();
}

TEST_F(LibRawBuild, DamagedFilesGiveErrors)
{
    dng_options opt = dng_options_default();
    opt.width = 300;
    opt.height = 200;
    const size_t whole = dng_build(opt).size();
    struct Case {
        const char *name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"header only", dng_truncated(opt, 8)},
        {"cut inside the tags", dng_truncated(opt, 150)},
        {"cut inside the pixels", dng_truncated(opt, whole / 2)},
        {"last byte missing", dng_truncated(opt, whole - 1)},
        {"random 4 KB", dng_random_bytes(1, 4096, false)},
        {"random 4 KB, seed 0", dng_random_bytes(0, 0, false)},
        {"random 64 KB", dng_random_bytes(7, 65536, false)},
        {"TIFF header then random 4 KB", dng_random_bytes(2, 4096, true)},
        {"TIFF header then random 4 KB, seed 3", dng_random_bytes(3, 4096, true)},
        {"TIFF header then random 64 KB", dng_random_bytes(4, 65536, true)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GE(c.bytes.size(), strstr(c.name, "random") ? 4096u : 1u);
        std::wstring path = write(L"damaged.dng", c.bytes);
        damaged_run r = {new LibRaw, path.c_str(), LIBRAW_SUCCESS, LIBRAW_SUCCESS, LIBRAW_SUCCESS};
        r.lr->set_dataerror_handler(quiet_data_error, nullptr);
        fault_info fi = {};
        int ok = fault_call_guarded(damaged_body, &r, &fi);
        ASSERT_TRUE(ok) << "LibRaw faulted: code " << std::hex << fi.code;
        EXPECT_TRUE(r.open_rc != LIBRAW_SUCCESS || r.unpack_rc != LIBRAW_SUCCESS || r.process_rc != LIBRAW_SUCCESS)
            << "open " << r.open_rc << " unpack " << r.unpack_rc << " process " << r.process_rc;
        delete r.lr;
    }
}

// Options the writer cannot turn into a file give nothing rather than a malformed file.
TEST(DngWriter, RefusesUnusableOptions)
{
    dng_options opt = dng_options_default();
    opt.width = 0;
    EXPECT_TRUE(dng_build(opt).empty());
    opt = dng_options_default();
    opt.height = 0;
    EXPECT_TRUE(dng_build(opt).empty());
    opt = dng_options_default();
    opt.width = 65535;
    opt.height = 65535; // 8 GB of samples: past the 32-bit strip fields
    EXPECT_TRUE(dng_build(opt).empty());
    opt = dng_options_default();
    opt.make = nullptr;
    EXPECT_TRUE(dng_build(opt).empty());
}

} // namespace
