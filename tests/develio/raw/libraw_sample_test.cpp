// Develio develops every test picture as LibRaw's own sample program does on the same options, to
// the display's 8-bit rounding.
#include <gtest/gtest.h>
#include <windows.h>
#include <ctype.h>
#include <stdlib.h>
#include <string>
#include <vector>

#include "develop_fixture.h"
#include "dialog_driver.h"
#include "dng_writer.h"
#include "process_run.h"
#include "test_util.h"

namespace {

// A binary PPM (P6) or PGM (P5) of 8-bit samples.
struct netpbm {
    int width = 0, height = 0, channels = 0;
    std::vector<uint8_t> samples;
};

bool netpbm_parse(const std::string &file, netpbm *out)
{
    if (file.size() < 2 || file[0] != 'P' || (file[1] != '5' && file[1] != '6'))
        return false;
    out->channels = file[1] == '6' ? 3 : 1;
    size_t at = 2;
    int fields[3];
    for (int &f : fields) {
        while (at < file.size() && isspace((unsigned char)file[at]))
            ++at;
        f = 0;
        size_t start = at;
        while (at < file.size() && isdigit((unsigned char)file[at]))
            f = f * 10 + (file[at++] - '0');
        if (at == start || f <= 0)
            return false;
    }
    ++at; // the one white-space character before the samples
    out->width = fields[0];
    out->height = fields[1];
    size_t n = (size_t)out->width * out->height * out->channels;
    if (fields[2] != 255 || file.size() - at < n)
        return false;
    out->samples.assign(file.begin() + at, file.begin() + at + n);
    return true;
}

// Runs LibRaw's sample program on dng with the options Develio's default camera options hand the
// decoder (camera white balance over unit multipliers, the grey box, the sRGB-like gamma curve,
// AHD, clipped highlights) and reads the 8-bit picture it writes.
bool sample_develop(const std::wstring &dng, const std::wstring &out_path, netpbm *out)
{
    process_run run;
    if (!run.start(test_bin_dir() + L"\\dcraw_emu.exe",
                   L"-w -r 1 1 1 1 -A 0 0 9999 9999 -g 2.2222 4.5 -q 3 -H 0 -Z \"" + out_path + L"\" \"" + dng + L"\"",
                   L""))
        return false;
    // A run that does not end in time is ended by run's destructor.
    return run.wait_exit(120000) != STILL_ACTIVE && netpbm_parse(test_read_file(out_path), out);
}

struct SampleCase {
    const char *name;
    void (*setup)(dng_options *);
};

void PrintTo(const SampleCase &c, std::ostream *os)
{
    *os << c.name;
}

class LibRawSample : public ::testing::TestWithParam<SampleCase> {
protected:
    develio_resources resources; // the Mark-up window's template
    std::wstring dir;
    void SetUp() override { dir = test_make_temp_dir(L"sample"); }
    void TearDown() override { test_remove_tree(dir); }
};

TEST_P(LibRawSample, DevelioDevelopsWhatTheSampleDevelops)
{
    dng_options opt = dng_options_default();
    GetParam().setup(&opt);
    std::vector<uint8_t> file = dng_build(opt);
    ASSERT_FALSE(file.empty());
    std::wstring path = dir + L"\\shot.dng";
    ASSERT_TRUE(test_write_file(path, file.data(), file.size()));

    netpbm ref;
    ASSERT_TRUE(sample_develop(path, dir + L"\\sample.ppm", &ref)) << "the sample program developed nothing";
    developed_picture dev = develop_with_develio(path);
    ASSERT_TRUE(dev.ok);
    ASSERT_EQ((int)dev.width, ref.width);
    ASSERT_EQ((int)dev.height, ref.height);

    // The sample writes the top byte of the 16-bit curve's value, Develio's display rounds it to
    // the nearest level: they differ by at most one.
    size_t off_by_more = 0, first = 0, compared = 0;
    int off_at_first = 0;
    for (size_t i = 0; i < dev.display.size(); ++i)
        for (int c = 0; c < 3; ++c) {
            int mine = (int)(dev.display[i] >> (16 - 8 * c)) & 255;
            int theirs = ref.samples[i * ref.channels + (ref.channels == 3 ? c : 0)];
            ++compared;
            if (abs(mine - theirs) > 1 && !off_by_more++) {
                first = i;
                off_at_first = mine - theirs;
            }
        }
    EXPECT_EQ(off_by_more, 0u) << "of " << compared << " samples; first at pixel " << first % dev.width << ","
                               << first / dev.width << " by " << off_at_first;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, LibRawSample,
                         ::testing::Values(SampleCase{"default", [](dng_options *) {}},
                                           SampleCase{"odd size, black and white levels",
                                                      [](dng_options *o) {
                                                          o->width = 301;
                                                          o->height = 207;
                                                          o->black_level = 256;
                                                          o->white_level = 16383;
                                                      }},
                                           SampleCase{"rotated 180", [](dng_options *o) { o->orientation = 3; }},
                                           SampleCase{"rotated 90 cw", [](dng_options *o) { o->orientation = 6; }},
                                           SampleCase{"rotated 90 ccw", [](dng_options *o) { o->orientation = 8; }},
                                           SampleCase{"monochrome", [](dng_options *o) { o->monochrome = true; }},
                                           SampleCase{"textured", [](dng_options *o) { o->fill = dng_fill_textured; }},
                                           SampleCase{"linear rgb", [](dng_options *o) { o->linear_rgb = true; }},
                                           SampleCase{"deflate float",
                                                      [](dng_options *o) {
                                                          o->compression = DNG_DEFLATE;
                                                          o->white_level = 16383;
                                                      }},
                                           SampleCase{"deflate half float rgb",
                                                      [](dng_options *o) {
                                                          o->compression = DNG_DEFLATE;
                                                          o->linear_rgb = true;
                                                          o->float_bits = 16;
                                                          o->predictor = 34894;
                                                      }},
                                           SampleCase{"lossy",
                                                      [](dng_options *o) {
                                                          o->compression = DNG_LOSSY;
                                                          o->linear_rgb = true;
                                                      }}),
                         [](const ::testing::TestParamInfo<SampleCase> &info) {
                             std::string n;
                             for (const char *p = info.param.name; *p; ++p)
                                 n += isalnum((unsigned char)*p) ? *p : '_';
                             return n;
                         });

} // namespace
