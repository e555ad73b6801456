// Camera options that take the decoder's processing to a picture's edges and its blown-out areas keep
// every sample a 16-bit level: the chromatic-aberration scaling at the first rows and columns, and
// blended highlights where every colour is at its white.
#include "libraw.h"

#include <windows.h>
#include <gtest/gtest.h>
#include <vector>

#include "camera_options.h"
#include "dng_writer.h"
#include "raw_params.h"
#include "view_state.h"

namespace {

// The 16-bit picture the decoder develops from file with Develio's starting options changed by
// `change`, three samples a pixel, rows top first; empty when a step failed.
template <class Change> std::vector<uint16_t> develop(const std::vector<uint8_t> &file, Change change, int *width)
{
    doc_reset_camera_options();
    camera_options opt = view_state.camera_options;
    change(opt);
    LibRaw *lr = new LibRaw();
    raw_set_params(&lr->imgdata.params, &opt);
    std::vector<uint16_t> out;
    int rc = LIBRAW_SUCCESS;
    libraw_processed_image_t *img = nullptr;
    if (lr->open_buffer(const_cast<uint8_t *>(file.data()), file.size()) == LIBRAW_SUCCESS &&
        lr->unpack() == LIBRAW_SUCCESS && lr->dcraw_process() == LIBRAW_SUCCESS &&
        (img = lr->dcraw_make_mem_image(&rc)) != nullptr && img->bits == 16 && img->colors == 3) {
        const uint16_t *s = reinterpret_cast<const uint16_t *>(img->data);
        out.assign(s, s + (size_t)img->width * img->height * 3);
        *width = img->width;
    }
    if (img)
        LibRaw::dcraw_clear_mem(img);
    delete lr;
    return out;
}

// Two rows of near-white over a dark picture: the top row's own samples lie far above those below.
uint16_t white_top(void *, uint32_t, uint32_t y, int)
{
    return y < 2 ? 64000 : 3000;
}

// Scaled about the middle by more than 1, the first rows and columns take their samples from before
// the picture. They keep their own, as the last ones do; taken from there they were extrapolated past
// 65535 and wrapped to dark levels.
TEST(LibRawProcessing, AberrationScalingKeepsTheFirstRowsLevels)
{
    dng_options o = dng_options_default();
    o.width = 64;
    o.height = 48;
    o.fill = white_top;
    const std::vector<uint8_t> file = dng_build(o);
    int w = 0, w_scaled = 0;
    const std::vector<uint16_t> plain = develop(file, [](camera_options &) {}, &w);
    const std::vector<uint16_t> scaled = develop(file, [](camera_options &c) {
        c.ca_on = 1;
        c.ca_red = c.ca_blue = 1.02;
    }, &w_scaled);
    ASSERT_FALSE(plain.empty());
    ASSERT_EQ(scaled.size(), plain.size());
    ASSERT_EQ(w_scaled, w);
    // The top row, away from the corners, in red and blue (the layers scaled).
    for (int x = 8; x < w - 8; ++x)
        for (int c : {0, 2}) {
            const uint16_t was = plain[(size_t)x * 3 + c], now = scaled[(size_t)x * 3 + c];
            EXPECT_GE(now, was * 9 / 10) << "column " << x << " colour " << c;
        }
}

// A picture whose samples lie beyond its white level, highlights blended: white-balanced, every colour
// of a pixel is clipped to the same level above the clipping one, so the blend finds no chroma to carry.
// The picture stays white; with a ratio of no chroma to none its samples were not numbers, which became
// black.
TEST(LibRawProcessing, BlendedHighlightsOfAWhitePictureStayWhite)
{
    dng_options o = dng_options_default();
    o.width = 64;
    o.height = 48;
    o.white_level = 30000;
    o.fill = [](void *, uint32_t, uint32_t, int) -> uint16_t { return 65535; };
    int w = 0;
    for (uint32_t mode : {0u, 2u}) {
        SCOPED_TRACE(mode);
        const std::vector<uint16_t> out = develop(dng_build(o), [mode](camera_options &c) { c.highlight_mode = mode; }, &w);
        ASSERT_FALSE(out.empty());
        size_t dark = 0;
        for (uint16_t s : out)
            dark += s < 32768;
        EXPECT_EQ(dark, 0u);
    }
}

} // namespace
