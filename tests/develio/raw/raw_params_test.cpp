// The camera options as the decoder's parameters: one table over every row of the mapping, and
// the two file paths (present, missing, not convertible to the ANSI code page).
#include <gtest/gtest.h>
#include "libraw.h"
#include <windows.h>
#include <functional>
#include <memory>
#include <string>
#include "camera_options.h"
#include "raw_params.h"
#include "test_util.h"
#include "view_state.h"

namespace {

// Parameters before the call: the decoder's defaults, with markers in the fields that are set.
// (The decoder object is large: kept off the stack.)
struct fresh_params {
    std::unique_ptr<LibRaw> lr{new LibRaw()};
    libraw_output_params_t &p = lr->imgdata.params;
};

struct param_case {
    const char *name;
    std::function<void(camera_options &)> change;
    std::function<void(const libraw_output_params_t &)> check;
};

TEST(RawParams, EveryOptionReachesItsParameter)
{
    const param_case cases[] = {
        {"defaults", [](camera_options &) {},
         [](const libraw_output_params_t &p) {
             EXPECT_EQ(p.output_bps, 16);
             EXPECT_EQ(p.use_camera_wb, 1); // wb_mode 1: the camera's
             EXPECT_EQ(p.use_auto_wb, 0);
             EXPECT_EQ(p.greybox[0], 0u);
             EXPECT_EQ(p.greybox[2], 9999u);
             EXPECT_EQ(p.greybox[3], 9999u);
             for (int i = 0; i < 4; i++)
                 EXPECT_EQ(p.user_mul[i], 1.0f);
             EXPECT_EQ(p.highlight, 0);
             EXPECT_DOUBLE_EQ(p.gamm[0], 1 / 2.2222);
             EXPECT_DOUBLE_EQ(p.gamm[1], 4.5);
             EXPECT_EQ(p.no_auto_bright, 0);
             // Unticked: the decoder's own default, read from an object of its own.
             EXPECT_EQ(p.use_camera_matrix, fresh_params().p.use_camera_matrix);
             EXPECT_EQ(p.use_fuji_rotate, 1);
             EXPECT_EQ(p.four_color_rgb, 0);
             EXPECT_EQ(p.user_qual, 3);
             EXPECT_EQ(p.user_sat, -1);
             EXPECT_EQ(p.threshold, 0.0f);
             EXPECT_EQ(p.med_passes, 0);
             EXPECT_EQ(p.aber[0], 1.0);
             EXPECT_EQ(p.aber[2], 1.0);
             EXPECT_EQ(p.bad_pixels, nullptr);
             EXPECT_EQ(p.dark_frame, nullptr);
         }},
        {"wb none keeps unit multipliers",
         [](camera_options &o) {
             o.wb_mode = 0;
             o.custom_mul[0] = 3.0f;
         },
         [](const libraw_output_params_t &p) {
             EXPECT_EQ(p.use_camera_wb, 0);
             EXPECT_EQ(p.use_auto_wb, 0);
             for (int i = 0; i < 4; i++)
                 EXPECT_EQ(p.user_mul[i], 1.0f);
         }},
        {"wb whole-image average", [](camera_options &o) { o.wb_mode = 2; },
         [](const libraw_output_params_t &p) {
             EXPECT_EQ(p.use_auto_wb, 1);
             EXPECT_EQ(p.use_camera_wb, 0);
             EXPECT_EQ(p.greybox[2], 9999u);
         }},
        {"wb grey box",
         [](camera_options &o) {
             o.wb_mode = 3;
             o.grey_box[0] = 10;
             o.grey_box[1] = 20;
             o.grey_box[2] = 30;
             o.grey_box[3] = 40;
         },
         [](const libraw_output_params_t &p) {
             EXPECT_EQ(p.use_auto_wb, 1);
             EXPECT_EQ(p.greybox[0], 10u);
             EXPECT_EQ(p.greybox[1], 20u);
             EXPECT_EQ(p.greybox[2], 30u);
             EXPECT_EQ(p.greybox[3], 40u);
         }},
        {"wb custom: second green and blue change places",
         [](camera_options &o) {
             o.wb_mode = 4;
             o.custom_mul[0] = 2.0f;
             o.custom_mul[1] = 1.0f;
             o.custom_mul[2] = 1.1f;
             o.custom_mul[3] = 1.5f;
         },
         [](const libraw_output_params_t &p) {
             EXPECT_EQ(p.use_camera_wb, 0);
             EXPECT_EQ(p.use_auto_wb, 0);
             EXPECT_EQ(p.user_mul[0], 2.0f);
             EXPECT_EQ(p.user_mul[1], 1.0f);
             EXPECT_EQ(p.user_mul[2], 1.5f);
             EXPECT_EQ(p.user_mul[3], 1.1f);
         }},
        {"wb unknown mode", [](camera_options &o) { o.wb_mode = 9; },
         [](const libraw_output_params_t &p) {
             EXPECT_EQ(p.use_camera_wb, 0);
             EXPECT_EQ(p.use_auto_wb, 0);
             EXPECT_EQ(p.user_mul[2], 1.0f);
         }},
        {"highlight 7", [](camera_options &o) { o.highlight_mode = 7; },
         [](const libraw_output_params_t &p) { EXPECT_EQ(p.highlight, 7); }},
        {"highlight 12 is clip", [](camera_options &o) { o.highlight_mode = 12; },
         [](const libraw_output_params_t &p) { EXPECT_EQ(p.highlight, 0); }},
        {"own gamma",
         [](camera_options &o) {
             o.gamma_srgb = 0;
             o.gamma_pow = 2.0;
             o.gamma_toe = 0.0;
         },
         [](const libraw_output_params_t &p) {
             EXPECT_EQ(p.gamm[0], 0.5);
             EXPECT_EQ(p.gamm[1], 0.0);
         }},
        {"flags",
         [](camera_options &o) {
             o.no_auto_bright = 1;
             o.no_stretch_rotate = 1;
             o.four_color = 1;
             o.quality = 1;
             o.use_embedded_matrix = 1;
         },
         [](const libraw_output_params_t &p) {
             EXPECT_EQ(p.no_auto_bright, 1);
             EXPECT_EQ(p.use_camera_matrix, 3); // the file's matrix whatever the white balance
             EXPECT_EQ(p.use_fuji_rotate, 0);
             EXPECT_EQ(p.four_color_rgb, 1);
             EXPECT_EQ(p.user_qual, 1);
         }},
        {"own thresholds",
         [](camera_options &o) {
             o.thresholds_auto = 0;
             o.saturation = 3000;
             o.denoise = 150;
         },
         [](const libraw_output_params_t &p) {
             EXPECT_EQ(p.user_sat, 3000);
             EXPECT_EQ(p.threshold, 150.0f);
         }},
        {"median passes only when on", [](camera_options &o) { o.median_passes = 3; },
         [](const libraw_output_params_t &p) { EXPECT_EQ(p.med_passes, 0); }},
        {"median on",
         [](camera_options &o) {
             o.median_on = 1;
             o.median_passes = 3;
         },
         [](const libraw_output_params_t &p) { EXPECT_EQ(p.med_passes, 3); }},
        // A count that would hold the program up for good reaches the decoder as the most it runs;
        // a negative one as none.
        {"median passes beyond the most",
         [](camera_options &o) {
             o.median_on = 1;
             o.median_passes = 2147483647;
         },
         [](const libraw_output_params_t &p) { EXPECT_EQ(p.med_passes, 10); }},
        {"median passes below none",
         [](camera_options &o) {
             o.median_on = 1;
             o.median_passes = -5;
         },
         [](const libraw_output_params_t &p) { EXPECT_EQ(p.med_passes, 0); }},
        {"aberration on", [](camera_options &o) { o.ca_on = 1; },
         [](const libraw_output_params_t &p) {
             EXPECT_EQ(p.aber[0], 1.0001);
             EXPECT_EQ(p.aber[2], 0.9999);
         }},
        {"missing dark frame and dead-pixel files are not handed over",
         [](camera_options &o) {
             wcscpy(o.dark_frame_path, L"C:\\no such folder\\dark.pgm");
             wcscpy(o.dead_pixels_path, L"C:\\no such folder\\dead.txt");
         },
         [](const libraw_output_params_t &p) {
             EXPECT_EQ(p.dark_frame, nullptr);
             EXPECT_EQ(p.bad_pixels, nullptr);
         }},
    };
    for (const param_case &c : cases) {
        SCOPED_TRACE(c.name);
        doc_reset_camera_options();
        c.change(view_state.camera_options);
        fresh_params f;
        f.p.user_mul[2] = 7.0f; // leftovers of an earlier development must not survive
        f.p.aber[0] = 3.0;
        f.p.use_camera_matrix = 2; // neither the default nor the ticked value
        raw_set_params(&f.p, &view_state.camera_options);
        c.check(f.p);
    }
    doc_reset_camera_options();
}

TEST(RawParams, ExistingFilesAreHandedOverOnlyWhenTheirPathConvertsExactly)
{
    std::wstring dir = test_make_temp_dir(L"rawparams");
    std::wstring plain = dir + L"\\dark.pgm";
    // A fullwidth reverse solidus would become a real "\" by best fit; a CJK character has no
    // ANSI form at all. Both files exist, so only the conversion can refuse them.
    std::wstring fullwidth = dir + L"\\a\xFF3C"
                                   L"b.txt";
    std::wstring cjk = dir + L"\\\x4E2D.txt";
    for (const std::wstring *p : {&plain, &fullwidth, &cjk})
        ASSERT_TRUE(test_write_file(*p, "x", 1));

    doc_reset_camera_options();
    camera_options &o = view_state.camera_options;
    wcscpy(o.dark_frame_path, plain.c_str());
    wcscpy(o.dead_pixels_path, plain.c_str());
    fresh_params f;
    raw_set_params(&f.p, &o);
    ASSERT_NE(f.p.dark_frame, nullptr);
    ASSERT_NE(f.p.bad_pixels, nullptr);
    char expect[600];
    WideCharToMultiByte(CP_ACP, 0, plain.c_str(), -1, expect, sizeof(expect), nullptr, nullptr);
    EXPECT_STREQ(f.p.dark_frame, expect);
    EXPECT_STREQ(f.p.bad_pixels, expect);
    // Separate buffers: the decoder may hold both at once.
    EXPECT_NE((void *)f.p.dark_frame, (void *)f.p.bad_pixels);

    for (const std::wstring *p : {&fullwidth, &cjk}) {
        wcscpy(o.dark_frame_path, p->c_str());
        wcscpy(o.dead_pixels_path, p->c_str());
        raw_set_params(&f.p, &o);
        EXPECT_EQ(f.p.dark_frame, nullptr);
        EXPECT_EQ(f.p.bad_pixels, nullptr);
    }
    char out[8];
    EXPECT_EQ(raw_path_to_ansi(L"C:\\toolong", out, sizeof(out)), 0); // does not fit with terminator
    EXPECT_STREQ(out, "");
    doc_reset_camera_options();
    test_remove_tree(dir);
}

TEST(CameraOptions, ResetGivesTheDefaultsAndClearsThePaths)
{
    camera_options &o = view_state.camera_options;
    memset(&o, 0x5A, sizeof(o));
    doc_reset_camera_options();
    EXPECT_EQ(o.wb_mode, 1u);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(o.custom_mul[i], 1.0f);
    EXPECT_EQ(o.grey_box[0], 0u);
    EXPECT_EQ(o.grey_box[1], 0u);
    EXPECT_EQ(o.grey_box[2], 9999u);
    EXPECT_EQ(o.grey_box[3], 9999u);
    EXPECT_EQ(o.highlight_mode, 0u);
    EXPECT_EQ(o.quality, 3u);
    EXPECT_EQ(o.four_color + o.no_auto_bright + o.no_stretch_rotate + o.use_embedded_matrix, 0u);
    EXPECT_EQ(o.thresholds_auto, 1u);
    EXPECT_EQ(o.saturation, 4096u);
    EXPECT_EQ(o.denoise, 64);
    EXPECT_EQ(o.median_on, 0);
    EXPECT_EQ(o.median_passes, 0);
    EXPECT_EQ(o.ca_on, 0);
    EXPECT_EQ(o.ca_red, 1.0001);
    EXPECT_EQ(o.ca_blue, 0.9999);
    EXPECT_EQ(o.gamma_srgb, 1);
    EXPECT_EQ(o.gamma_pow, 2.222);
    EXPECT_EQ(o.gamma_toe, 4.5);
    EXPECT_EQ(o.dead_pixels_path[0], 0);
    EXPECT_EQ(o.dark_frame_path[0], 0);
    EXPECT_EQ(o.dark_frame_path[259], 0);
}

} // namespace
