// The camera options' dark frame and dead-pixel file in real developments: a file that is applied
// changes the picture and is not mentioned; one the decoder skips (cannot be read, the wrong size, not
// a 16-bit PGM picture, data cut short, a picture without a colour filter) is named in a warning status
// text while the development succeeds with the picture it would have without the file.
#include <gtest/gtest.h>
#include <windows.h>
#include <stdio.h>
#include <string.h>
#include <algorithm>
#include <string>
#include <vector>

#include "camera_options.h"
#include "develop_fixture.h"
#include "dialog_driver.h"
#include "doc_open.h"
#include "dng_writer.h"
#include "file_util.h"
#include "raw_develop.h"
#include "status_record.h"
#include "test_util.h"
#include "view_state.h"

namespace {

const uint32_t shot_width = 64, shot_height = 48;

std::vector<uint8_t> shot_dng(bool monochrome)
{
    dng_options opt = dng_options_default();
    opt.width = shot_width;
    opt.height = shot_height;
    opt.monochrome = monochrome;
    return dng_build(opt);
}

// A binary PGM picture ("P5") of one grey level; the samples are two bytes each, most significant first.
std::vector<uint8_t> pgm(uint32_t width, uint32_t height, uint32_t maxval, uint16_t level)
{
    char head[64];
    int n = snprintf(head, sizeof head, "P5\n%u %u\n%u\n", width, height, maxval);
    std::vector<uint8_t> bytes(head, head + n);
    for (size_t i = 0; i < (size_t)width * height; ++i) {
        bytes.push_back((uint8_t)(level >> 8));
        bytes.push_back((uint8_t)level);
    }
    return bytes;
}

// The 16-bit picture of the current development, row by row.
std::vector<uint8_t> developed_samples()
{
    const raw48_image &r = view_state.raw48_image;
    if (!r.pixels)
        return {};
    const uint8_t *p = (const uint8_t *)r.pixels;
    return std::vector<uint8_t>(p, p + (size_t)r.stride * r.height);
}

// The warning for the named files, as the user is to read it: written out here from the rule, one
// sentence a file.
std::wstring warning(const std::wstring &dark, const wchar_t *dark_why, const std::wstring &dead,
                     const wchar_t *dead_why)
{
    std::wstring text = L"RAW WARNING\n";
    if (dark_why)
        text += L"Dark frame \"" + dark + L"\" not applied: " + dark_why + L".";
    if (dead_why)
        text +=
            std::wstring(dark_why ? L" " : L"") + L"Dead-pixel file \"" + dead + L"\" not applied: " + dead_why + L".";
    return text;
}

const wchar_t *const cannot_be_read = L"the file cannot be read";
const wchar_t *const wrong_size = L"it is not a 16-bit picture of the camera's size";
const wchar_t *const not_pgm = L"it is not a 16-bit PGM picture";
const wchar_t *const cut_short = L"its picture data is cut short";
const wchar_t *const no_pattern = L"the picture has no colour filter pattern";

class RawOptionFiles : public ::testing::Test {
protected:
    develio_resources resources; // the Mark-up window the development opens
    std::wstring dir;
    status_record status;

    void SetUp() override
    {
        dir = test_make_temp_dir(L"rawfiles");
        develop_open_windows();
    }
    void TearDown() override
    {
        develop_close_windows();
        test_remove_tree(dir);
    }
    std::wstring write(const std::wstring &name, const std::vector<uint8_t> &bytes)
    {
        return develop_write_file(dir, name.c_str(), bytes);
    }
    // Opens path with the given dark frame and dead-pixel paths ("" for none); the picture goes to *samples.
    int develop(const std::wstring &path, const std::wstring &dark, const std::wstring &dead,
                std::vector<uint8_t> *samples)
    {
        wcscpy(view_state.camera_options.dark_frame_path, dark.c_str());
        wcscpy(view_state.camera_options.dead_pixels_path, dead.c_str());
        status.clear();
        int ok = doc_open_file(path.c_str());
        *samples = developed_samples();
        return ok;
    }
};

// A name the ANSI code page cannot carry reaches the decoder as no file at all; where the code page
// carries it after all, the file is applied.
bool ansi_cannot_carry(const std::wstring &name)
{
    BOOL lossy = FALSE;
    char out[FILE_PATH_CHARS * 2];
    int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name.c_str(), -1, out, sizeof out, nullptr, &lossy);
    return n <= 0 || lossy;
}

TEST_F(RawOptionFiles, FilesNotAppliedAreNamedWithTheirReason)
{
    const std::wstring colour = write(L"shot.dng", shot_dng(false));
    const std::wstring grey = write(L"grey.dng", shot_dng(true));
    const std::wstring dark_right = write(L"dark.pgm", pgm(shot_width, shot_height, 65535, 3000));
    const std::wstring dark_narrow = write(L"narrow.pgm", pgm(shot_width / 2, shot_height, 65535, 3000));
    const std::wstring dark_8bit = write(L"eight bit.pgm", pgm(shot_width, shot_height, 255, 30));
    const std::wstring dark_dng = write(L"dark.dng", shot_dng(false));
    const std::wstring dark_held = write(L"held.pgm", pgm(shot_width, shot_height, 65535, 3000));
    const std::wstring dark_wide_name = write(L"dark \x4E2D.pgm", pgm(shot_width, shot_height, 65535, 3000));
    const std::wstring dark_missing = dir + L"\\missing.pgm";
    // Right headers, data cut short: by half the rows, and by the last sample's low byte.
    std::vector<uint8_t> cut = pgm(shot_width, shot_height, 65535, 3000);
    cut.resize(cut.size() - shot_width * shot_height);
    const std::wstring dark_half = write(L"half.pgm", cut);
    cut = pgm(shot_width, shot_height, 65535, 3000);
    cut.pop_back();
    const std::wstring dark_byte_short = write(L"byte short.pgm", cut);
    const std::vector<uint8_t> dead_list = {'1', '0', ' ', '1', '1', ' ', '0', '\n', '3', ' ', '7', ' ', '0', '\n'};
    const std::wstring dead = write(L"dead.txt", dead_list);
    const std::wstring dead_held = write(L"dead held.txt", dead_list);
    // Comment lines longer than a read of 127 characters that end in what reads as an entry: the whole
    // line is comment, so nothing is mended.
    std::string long_comment;
    for (const char *entry : {" 10 11 0\n", " 3 7 0\n"})
        long_comment += "# " + std::string(125, 'x') + entry;
    const std::wstring dead_long_comment =
        write(L"dead comment.txt", std::vector<uint8_t>(long_comment.begin(), long_comment.end()));
    // A comment holding the byte that ends a file read in text mode, ahead of the entries.
    const std::string after_eof = "# \x1A\r\n" + std::string(dead_list.begin(), dead_list.end());
    const std::wstring dead_after_eof =
        write(L"dead eof.txt", std::vector<uint8_t>(after_eof.begin(), after_eof.end()));
    const wchar_t *const wide_name_why = ansi_cannot_carry(dark_wide_name) ? cannot_be_read : nullptr;

    std::vector<uint8_t> plain_colour, plain_grey;
    ASSERT_EQ(develop(colour, L"", L"", &plain_colour), 1);
    ASSERT_EQ(develop(grey, L"", L"", &plain_grey), 1);
    ASSERT_FALSE(plain_colour.empty());

    struct {
        const char *what;
        bool grey;
        std::wstring dark, dead;
        const wchar_t *dark_why, *dead_why; // null: applied, or passed over in silence
        bool changes_picture;
    } cases[] = {
        {"a dark frame of the camera's size", false, dark_right, L"", nullptr, nullptr, true},
        {"a dark frame of half the width", false, dark_narrow, L"", wrong_size, nullptr, false},
        {"an 8-bit dark frame", false, dark_8bit, L"", wrong_size, nullptr, false},
        {"a camera file as dark frame", false, dark_dng, L"", not_pgm, nullptr, false},
        {"a dark frame another program holds", false, dark_held, L"", cannot_be_read, nullptr, false},
        {"a dark frame the code page cannot name", false, dark_wide_name, L"", wide_name_why, nullptr,
         wide_name_why == nullptr},
        {"a missing dark frame", false, dark_missing, L"", nullptr, nullptr, false},
        {"a dark frame cut short by half its rows", false, dark_half, L"", cut_short, nullptr, false},
        {"a dark frame one byte short", false, dark_byte_short, L"", cut_short, nullptr, false},
        {"a dead-pixel file", false, L"", dead, nullptr, nullptr, true},
        {"a dead-pixel file another program holds", false, L"", dead_held, nullptr, cannot_be_read, false},
        {"a dead-pixel file for a grey picture", true, L"", dead, nullptr, no_pattern, false},
        {"a dead-pixel file whose long comments end in numbers", false, L"", dead_long_comment, nullptr, nullptr,
         false},
        {"a dead-pixel file with an end-of-file byte ahead of its entries", false, L"", dead_after_eof, nullptr,
         nullptr, true},
        {"both files not applied", false, dark_narrow, dead_held, wrong_size, cannot_be_read, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Held as another program holds a file it writes: no one else may open it.
        HANDLE held = INVALID_HANDLE_VALUE;
        if (c.dark == dark_held || c.dead == dead_held) {
            const std::wstring &name = c.dead == dead_held ? dead_held : dark_held;
            held = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
        }
        std::vector<uint8_t> samples;
        const int ok = develop(c.grey ? grey : colour, c.dark, c.dead, &samples);
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(held);
        ASSERT_EQ(ok, 1) << "the development succeeds";
        const std::vector<uint8_t> &plain = c.grey ? plain_grey : plain_colour;
        EXPECT_EQ(samples != plain, c.changes_picture);
        ASSERT_GE(status.texts.size(), 2u);
        const std::vector<std::wstring> &t = status.texts;
        auto at = std::find(t.begin(), t.end(), L"RAW\nRAW file loaded successfully... ");
        ASSERT_NE(at, t.end());
        if (!c.dark_why && !c.dead_why) {
            EXPECT_EQ(t.back(), L"OPEN\nFile loaded successfully...");
            EXPECT_EQ(raw_unapplied_text[0], 0);
            for (const std::wstring &s : t)
                EXPECT_EQ(s.find(L"WARNING"), std::wstring::npos);
        } else {
            // After the development's own last step, and again as the very last text of the opening.
            const std::wstring want = warning(c.dark, c.dark_why, c.dead, c.dead_why);
            ASSERT_NE(at + 1, t.end());
            EXPECT_EQ(at[1], want);
            EXPECT_EQ(t.back(), want);
            EXPECT_EQ(std::wstring(raw_unapplied_text), want);
        }
    }
}

// Reloading with other files: what the decoder said of the last development's file never stands for
// the next one's, and a file applied once does not hide one that is not.
TEST_F(RawOptionFiles, EachReloadTellsOfItsOwnFiles)
{
    const std::wstring shot = write(L"shot.dng", shot_dng(false));
    const std::wstring dark_right = write(L"dark.pgm", pgm(shot_width, shot_height, 65535, 3000));
    const std::wstring dark_narrow = write(L"narrow.pgm", pgm(shot_width / 2, shot_height, 65535, 3000));
    const std::wstring dark_dng = write(L"dark.dng", shot_dng(false));
    std::vector<uint8_t> samples;
    ASSERT_EQ(develop(shot, dark_right, L"", &samples), 1);
    EXPECT_EQ(raw_unapplied_text[0], 0);

    const struct {
        std::wstring dark;
        const wchar_t *why;
    } reloads[] = {{dark_narrow, wrong_size}, {dark_dng, not_pgm}, {L"", nullptr}, {dark_right, nullptr}};
    for (const auto &r : reloads) {
        SCOPED_TRACE(std::string(r.dark.begin(), r.dark.end()));
        wcscpy(view_state.camera_options.dark_frame_path, r.dark.c_str());
        status.clear();
        ASSERT_EQ(raw_develop(), 1);
        if (r.why) {
            EXPECT_EQ(status.last(), warning(r.dark, r.why, L"", nullptr));
        } else {
            EXPECT_EQ(status.last(), L"RAW\nRAW file loaded successfully... ");
            EXPECT_EQ(raw_unapplied_text[0], 0);
        }
    }
}

} // namespace
