// Camera Setup: the window's defaults, every field through the controls and back (the posted
// stores pumped), refused values, Defaults, the checks that grey out edits, Browse, and Reload
// RAW developing with what was stored.
#include <gtest/gtest.h>
#include "raw_decoder.h" // the decoder's headers go before windows.h
#include <windows.h>
#include <math.h>
#include <string.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "app_state.h"
#include "camera_options.h"
#include "camsetup_fields.h"
#include "camsetup_window.h"
#include "develio_res.h"
#include "dng_writer.h"
#include "doc_open.h"
#include "modal_answers.h"
#include "raw_take.h"
#include "rst_core.h"
#include "test_util.h"
#include "tool_window_fixture.h"
#include "view_state.h"
#include "xlat_table.h"
#include "main_window.h"
#include "markup_window.h"

namespace {

class CamSetup : public ToolWindowTest {
public: // the case tables act through the fixture
    HWND w = nullptr;
    camera_options &o = view_state.camera_options;
    void SetUp() override
    {
        ToolWindowTest::SetUp();
        doc_reset_camera_options();
        ASSERT_NE(camsetup_show_window(), 0);
        w = app_camsetup_window;
        ASSERT_TRUE(IsWindow(w));
        pump();
    }
    std::wstring highlight() const { return text_of(w, IDC_CS_HIGHLIGHT); }
    void choose_highlight(int item)
    {
        SendDlgItemMessageW(w, IDC_CS_HIGHLIGHT, CB_SETCURSEL, item, 0);
        SendMessageW(w, WM_COMMAND, MAKEWPARAM(IDC_CS_HIGHLIGHT, CBN_SELCHANGE),
                     (LPARAM)GetDlgItem(w, IDC_CS_HIGHLIGHT));
    }
};

TEST_F(CamSetup, OpensWithTheDefaults)
{
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_EQ(GetWindow(w, GW_OWNER), app_main_window);
    const int radios[] = {IDC_CS_WB_NONE, IDC_CS_WB_CAMERA, IDC_CS_WB_AVERAGE, IDC_CS_WB_GREY_BOX, IDC_CS_WB_CUSTOM};
    for (int id : radios)
        EXPECT_EQ(checked(w, id), id == IDC_CS_WB_CAMERA) << id;
    const int quality[] = {IDC_CS_QUALITY_BILINEAR, IDC_CS_QUALITY_VNG, IDC_CS_QUALITY_PPG, IDC_CS_QUALITY_AHD};
    for (int id : quality)
        EXPECT_EQ(checked(w, id), id == IDC_CS_QUALITY_AHD) << id;
    struct {
        int id;
        const wchar_t *text;
        bool enabled;
    } edits[] = {
        {IDC_CS_GREY_X, L"0", true},         {IDC_CS_GREY_Y, L"0", true},         {IDC_CS_GREY_W, L"9999", true},
        {IDC_CS_GREY_H, L"9999", true},      {IDC_CS_MUL_RED, L"1", true},        {IDC_CS_MUL_GREEN, L"1", true},
        {IDC_CS_MUL_GREEN2, L"1", true},     {IDC_CS_MUL_BLUE, L"1", true},       {IDC_CS_GAMMA_POW, L"2.222", false},
        {IDC_CS_GAMMA_TOE, L"4.5", false},   {IDC_CS_SATURATION, L"4096", false}, {IDC_CS_DENOISE, L"64", false},
        {IDC_CS_MEDIAN_PASSES, L"0", false}, {IDC_CS_CA_RED, L"1.0001", false},   {IDC_CS_CA_BLUE, L"0.9999", false},
        {IDC_CS_DEAD_PIXELS, L"", true},     {IDC_CS_DARK_FRAME, L"", true},
    };
    for (auto &e : edits) {
        EXPECT_EQ(text_of(w, e.id), e.text) << e.id;
        EXPECT_EQ(enabled(w, e.id), e.enabled) << e.id;
    }
    EXPECT_TRUE(checked(w, IDC_CS_SRGB));
    EXPECT_TRUE(checked(w, IDC_CS_THRESHOLDS_AUTO));
    for (int id : {IDC_CS_NO_AUTO_BRIGHT, IDC_CS_EMBEDDED_MATRIX, IDC_CS_NO_STRETCH, IDC_CS_FOUR_COLOR, IDC_CS_MEDIAN,
                   IDC_CS_ABERRATION})
        EXPECT_FALSE(checked(w, id)) << id;
    EXPECT_EQ(highlight(), L"0 - Clip");
    EXPECT_EQ(SendDlgItemMessageW(w, IDC_CS_HIGHLIGHT, CB_GETCOUNT, 0, 0), 10);
    wchar_t item[64];
    SendDlgItemMessageW(w, IDC_CS_HIGHLIGHT, CB_GETLBTEXT, 7, (LPARAM)item);
    EXPECT_STREQ(item, L"7 - Rebuild, H/7");

    // Opening it again replaces the window.
    ASSERT_NE(camsetup_show_window(), 0);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_TRUE(IsWindow(app_camsetup_window));
}

TEST_F(CamSetup, EveryFieldGoesFromTheRecordToTheControlsAndBack)
{
    camera_options want = o;
    want.wb_mode = 3;
    want.custom_mul[0] = 2.5f;
    want.custom_mul[1] = 1.25f;
    want.custom_mul[2] = 0.75f;
    want.custom_mul[3] = 1.5f;
    want.grey_box[0] = 10;
    want.grey_box[1] = 20;
    want.grey_box[2] = 300;
    want.grey_box[3] = 4000000000u;
    want.highlight_mode = 5;
    want.quality = 1;
    want.four_color = 1;
    want.no_auto_bright = 1;
    want.no_stretch_rotate = 1;
    want.use_embedded_matrix = 1;
    want.thresholds_auto = 0;
    want.saturation = 16000;
    want.denoise = 150;
    want.median_on = 1;
    want.median_passes = 3;
    want.ca_on = 1;
    want.ca_red = 1.00025;
    want.ca_blue = 0.99975;
    want.gamma_srgb = 0;
    want.gamma_pow = 1.8;
    want.gamma_toe = 0;
    wcscpy(want.dead_pixels_path, L"C:\\cal\\dead pixels.txt");
    wcscpy(want.dark_frame_path, L"C:\\cal\\dark \u00e9t\u00e9.pgm");

    o = want;
    SendMessageW(w, msg_camsetup_load, 0, 0);
    pump();
    EXPECT_TRUE(checked(w, IDC_CS_WB_GREY_BOX));
    EXPECT_FALSE(checked(w, IDC_CS_WB_CAMERA));
    EXPECT_TRUE(checked(w, IDC_CS_QUALITY_VNG));
    EXPECT_TRUE(checked(w, IDC_CS_EMBEDDED_MATRIX));
    EXPECT_EQ(text_of(w, IDC_CS_MUL_RED), L"2.5");
    EXPECT_EQ(text_of(w, IDC_CS_GREY_H), L"4000000000");
    EXPECT_EQ(text_of(w, IDC_CS_CA_RED), L"1.00025");
    EXPECT_EQ(text_of(w, IDC_CS_GAMMA_POW), L"1.8");
    EXPECT_TRUE(enabled(w, IDC_CS_GAMMA_POW));
    EXPECT_TRUE(enabled(w, IDC_CS_SATURATION));
    EXPECT_TRUE(enabled(w, IDC_CS_MEDIAN_PASSES));
    EXPECT_TRUE(enabled(w, IDC_CS_CA_BLUE));
    EXPECT_EQ(highlight(), L"5 - Rebuild, H/5");
    EXPECT_EQ(text_of(w, IDC_CS_DARK_FRAME), want.dark_frame_path);

    // The record as the store reads it back from the controls: unchanged, field by field.
    doc_reset_camera_options();
    SendMessageW(w, msg_camsetup_store, 0, 0);
    EXPECT_EQ(o.wb_mode, want.wb_mode);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(o.custom_mul[i], want.custom_mul[i]) << i;
        EXPECT_EQ(o.grey_box[i], want.grey_box[i]) << i;
    }
    EXPECT_EQ(o.highlight_mode, 5u);
    EXPECT_EQ(o.quality, 1u);
    EXPECT_EQ(o.four_color, 1u);
    EXPECT_EQ(o.no_auto_bright, 1u);
    EXPECT_EQ(o.no_stretch_rotate, 1u);
    EXPECT_EQ(o.use_embedded_matrix, 1u);
    EXPECT_EQ(o.thresholds_auto, 0u);
    EXPECT_EQ(o.saturation, 16000u);
    EXPECT_EQ(o.denoise, 150);
    EXPECT_EQ(o.median_on, 1);
    EXPECT_EQ(o.median_passes, 3);
    EXPECT_EQ(o.ca_on, 1);
    EXPECT_EQ(o.ca_red, 1.00025);
    EXPECT_EQ(o.ca_blue, 0.99975);
    EXPECT_EQ(o.gamma_srgb, 0);
    EXPECT_EQ(o.gamma_pow, 1.8);
    EXPECT_EQ(o.gamma_toe, 0.0);
    EXPECT_STREQ(o.dead_pixels_path, want.dead_pixels_path);
    EXPECT_STREQ(o.dark_frame_path, want.dark_frame_path);
}

TEST_F(CamSetup, EachControlStoresItsChangeThroughThePostedStore)
{
    // What the user does, then the field as the next trip through the loop leaves it.
    struct {
        const char *name;
        std::function<void(CamSetup &)> act;
        std::function<bool(const camera_options &)> stored;
    } cases[] = {
        {"custom radio", [](CamSetup &t) { t.click(t.w, IDC_CS_WB_CUSTOM); },
         [](const camera_options &o) { return o.wb_mode == 4; }},
        {"no white balance", [](CamSetup &t) { t.click(t.w, IDC_CS_WB_NONE); },
         [](const camera_options &o) { return o.wb_mode == 0; }},
        {"first multiplier typed", [](CamSetup &t) { t.set_text(t.w, IDC_CS_MUL_RED, L"2.5"); },
         [](const camera_options &o) { return o.custom_mul[0] == 2.5f; }},
        {"grey box width", [](CamSetup &t) { t.set_text(t.w, IDC_CS_GREY_W, L"640px"); },
         [](const camera_options &o) { return o.grey_box[2] == 640; }},
        {"bilinear", [](CamSetup &t) { t.click(t.w, IDC_CS_QUALITY_BILINEAR); },
         [](const camera_options &o) { return o.quality == 0; }},
        {"PPG", [](CamSetup &t) { t.click(t.w, IDC_CS_QUALITY_PPG); },
         [](const camera_options &o) { return o.quality == 2; }},
        {"sRGB off", [](CamSetup &t) { t.click(t.w, IDC_CS_SRGB); },
         [](const camera_options &o) { return o.gamma_srgb == 0; }},
        {"gamma power", [](CamSetup &t) { t.set_text(t.w, IDC_CS_GAMMA_POW, L"2.4"); },
         [](const camera_options &o) { return o.gamma_pow == 2.4; }},
        {"gamma toe", [](CamSetup &t) { t.set_text(t.w, IDC_CS_GAMMA_TOE, L"12.92"); },
         [](const camera_options &o) { return o.gamma_toe == 12.92; }},
        {"thresholds by hand", [](CamSetup &t) { t.click(t.w, IDC_CS_THRESHOLDS_AUTO); },
         [](const camera_options &o) { return o.thresholds_auto == 0; }},
        {"saturation", [](CamSetup &t) { t.set_text(t.w, IDC_CS_SATURATION, L"12000"); },
         [](const camera_options &o) { return o.saturation == 12000; }},
        {"denoise", [](CamSetup &t) { t.set_text(t.w, IDC_CS_DENOISE, L"300"); },
         [](const camera_options &o) { return o.denoise == 300; }},
        {"no auto bright", [](CamSetup &t) { t.click(t.w, IDC_CS_NO_AUTO_BRIGHT); },
         [](const camera_options &o) { return o.no_auto_bright == 1; }},
        {"embedded matrix", [](CamSetup &t) { t.click(t.w, IDC_CS_EMBEDDED_MATRIX); },
         [](const camera_options &o) { return o.use_embedded_matrix == 1; }},
        {"no stretch", [](CamSetup &t) { t.click(t.w, IDC_CS_NO_STRETCH); },
         [](const camera_options &o) { return o.no_stretch_rotate == 1; }},
        {"four colours", [](CamSetup &t) { t.click(t.w, IDC_CS_FOUR_COLOR); },
         [](const camera_options &o) { return o.four_color == 1; }},
        {"highlight item 4", [](CamSetup &t) { t.choose_highlight(4); },
         [](const camera_options &o) { return o.highlight_mode == 4; }},
        {"median on", [](CamSetup &t) { t.click(t.w, IDC_CS_MEDIAN); },
         [](const camera_options &o) { return o.median_on == 1; }},
        {"median passes", [](CamSetup &t) { t.set_text(t.w, IDC_CS_MEDIAN_PASSES, L"-2"); },
         [](const camera_options &o) { return o.median_passes == -2; }},
        {"median passes, the most taken", [](CamSetup &t) { t.set_text(t.w, IDC_CS_MEDIAN_PASSES, L"10"); },
         [](const camera_options &o) { return o.median_passes == 10; }},
        {"aberration on", [](CamSetup &t) { t.click(t.w, IDC_CS_ABERRATION); },
         [](const camera_options &o) { return o.ca_on == 1; }},
        {"aberration red", [](CamSetup &t) { t.set_text(t.w, IDC_CS_CA_RED, L"1.002"); },
         [](const camera_options &o) { return o.ca_red == 1.002; }},
        {"aberration blue", [](CamSetup &t) { t.set_text(t.w, IDC_CS_CA_BLUE, L"0.998"); },
         [](const camera_options &o) { return o.ca_blue == 0.998; }},
        {"dead pixels", [](CamSetup &t) { t.set_text(t.w, IDC_CS_DEAD_PIXELS, L"D:\\dead.txt"); },
         [](const camera_options &o) { return wcscmp(o.dead_pixels_path, L"D:\\dead.txt") == 0; }},
        {"dark frame", [](CamSetup &t) { t.set_text(t.w, IDC_CS_DARK_FRAME, L"D:\\dark.pgm"); },
         [](const camera_options &o) { return wcscmp(o.dark_frame_path, L"D:\\dark.pgm") == 0; }},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.act(*this);
        EXPECT_FALSE(c.stored(o)) << "stored before the loop ran";
        pump();
        EXPECT_TRUE(c.stored(o));
    }
}

TEST_F(CamSetup, ValuesTheDecoderCannotUseAreRefusedAndThePreviousValueKept)
{
    const std::wstring long_path = std::wstring(L"C:\\") + std::wstring(280, L'd');
    struct {
        int id;
        const wchar_t *text;
        std::function<bool(const camera_options &)> kept;
    } cases[] = {
        {IDC_CS_GAMMA_POW, L"0", [](const camera_options &o) { return o.gamma_pow == 2.222; }},
        {IDC_CS_GAMMA_POW, L"-1.5", [](const camera_options &o) { return o.gamma_pow == 2.222; }},
        {IDC_CS_GAMMA_POW, L"gamma", [](const camera_options &o) { return o.gamma_pow == 2.222; }},
        {IDC_CS_GAMMA_POW, L"1e999", [](const camera_options &o) { return o.gamma_pow == 2.222; }},
        {IDC_CS_GAMMA_TOE, L"nan", [](const camera_options &o) { return o.gamma_toe == 0.0; }},
        {IDC_CS_CA_RED, L"0", [](const camera_options &o) { return o.ca_red == 1.0001; }},
        {IDC_CS_CA_BLUE, L"-0.9", [](const camera_options &o) { return o.ca_blue == 0.9999; }},
        {IDC_CS_MUL_BLUE, L"-2", [](const camera_options &o) { return o.custom_mul[3] == 1.0f; }},
        {IDC_CS_MUL_RED, L"1e39", [](const camera_options &o) { return o.custom_mul[0] == 1.0f; }},
        {IDC_CS_SATURATION, L"3000000000", [](const camera_options &o) { return o.saturation == 4096; }},
        {IDC_CS_GREY_X, L"4294967296", [](const camera_options &o) { return o.grey_box[0] == 0; }},
        {IDC_CS_MEDIAN_PASSES, L"99999999999", [](const camera_options &o) { return o.median_passes == 0; }},
        {IDC_CS_MEDIAN_PASSES, L"2147483647", [](const camera_options &o) { return o.median_passes == 0; }},
        {IDC_CS_MEDIAN_PASSES, L"11", [](const camera_options &o) { return o.median_passes == 0; }},
        {IDC_CS_HIGHLIGHT, L"12", [](const camera_options &o) { return o.highlight_mode == 0; }},
        {IDC_CS_DARK_FRAME, long_path.c_str(), [](const camera_options &o) { return o.dark_frame_path[0] == 0; }},
    };
    // The path edit takes no more than a path holds when typed; a longer text set from outside
    // is refused as a whole rather than cut into another file's name.
    SendDlgItemMessageW(w, IDC_CS_DARK_FRAME, EM_LIMITTEXT, 0, 0);
    for (auto &c : cases) {
        doc_reset_camera_options();
        o.gamma_toe = 0.0;
        SendMessageW(w, msg_camsetup_load, 0, 0);
        pump();
        SCOPED_TRACE(testing::Message() << c.id << " " << std::string(c.text, c.text + wcslen(c.text)));
        set_text(w, c.id, c.text);
        SendMessageW(w, WM_COMMAND, MAKEWPARAM(c.id, EN_CHANGE), 0); // the combo's edit does not notify
        pump();
        EXPECT_TRUE(c.kept(o));
    }

    // Reload RAW shows the values that the development uses in place of a refused one.
    set_text(w, IDC_CS_GAMMA_POW, L"0");
    pump();
    SendMessageW(w, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(text_of(w, IDC_CS_GAMMA_POW), L"2.222");
}

TEST_F(CamSetup, ChecksGreyOutTheirEditsAndDefaultsRestoresEverything)
{
    click(w, IDC_CS_SRGB);
    EXPECT_TRUE(enabled(w, IDC_CS_GAMMA_POW));
    EXPECT_TRUE(enabled(w, IDC_CS_GAMMA_TOE));
    click(w, IDC_CS_THRESHOLDS_AUTO);
    EXPECT_TRUE(enabled(w, IDC_CS_SATURATION));
    EXPECT_TRUE(enabled(w, IDC_CS_DENOISE));
    click(w, IDC_CS_MEDIAN);
    EXPECT_TRUE(enabled(w, IDC_CS_MEDIAN_PASSES));
    click(w, IDC_CS_ABERRATION);
    EXPECT_TRUE(enabled(w, IDC_CS_CA_RED));
    click(w, IDC_CS_MEDIAN);
    EXPECT_FALSE(enabled(w, IDC_CS_MEDIAN_PASSES));
    click(w, IDC_CS_WB_AVERAGE);
    click(w, IDC_CS_EMBEDDED_MATRIX);
    set_text(w, IDC_CS_DEAD_PIXELS, L"C:\\dead.txt");
    set_text(w, IDC_CS_GAMMA_POW, L"1.5");
    choose_highlight(9);
    pump();
    ASSERT_EQ(o.gamma_pow, 1.5);
    ASSERT_EQ(o.highlight_mode, 9u);
    ASSERT_EQ(o.wb_mode, 2u);
    ASSERT_EQ(o.use_embedded_matrix, 1u);

    click(w, IDC_CS_DEFAULTS);
    pump();
    const std::vector<uint8_t> after_defaults((const uint8_t *)&o, (const uint8_t *)&o + sizeof(o));
    doc_reset_camera_options();
    EXPECT_EQ(after_defaults, std::vector<uint8_t>((const uint8_t *)&o, (const uint8_t *)&o + sizeof(o)))
        << "Defaults restores the whole record, paths included";
    EXPECT_EQ(text_of(w, IDC_CS_DEAD_PIXELS), L"");
    EXPECT_EQ(text_of(w, IDC_CS_GAMMA_POW), L"2.222");
    EXPECT_FALSE(enabled(w, IDC_CS_GAMMA_POW));
    EXPECT_TRUE(checked(w, IDC_CS_WB_CAMERA));
    EXPECT_FALSE(checked(w, IDC_CS_EMBEDDED_MATRIX));
    EXPECT_EQ(highlight(), L"0 - Clip");
}

// Each check governs its own edits and no others: toggled alone from the defaults (sRGB and automatic
// thresholds ticked, median and aberration not), it enables exactly its edits, and toggled back it
// disables them again.
TEST_F(CamSetup, EachCheckGovernsOnlyItsOwnEdits)
{
    const int governed[] = {IDC_CS_GAMMA_POW,     IDC_CS_GAMMA_TOE, IDC_CS_SATURATION, IDC_CS_DENOISE,
                            IDC_CS_MEDIAN_PASSES, IDC_CS_CA_RED,    IDC_CS_CA_BLUE};
    const struct {
        int check;
        std::vector<int> edits;
    } cases[] = {
        {IDC_CS_SRGB, {IDC_CS_GAMMA_POW, IDC_CS_GAMMA_TOE}},
        {IDC_CS_THRESHOLDS_AUTO, {IDC_CS_SATURATION, IDC_CS_DENOISE}},
        {IDC_CS_MEDIAN, {IDC_CS_MEDIAN_PASSES}},
        {IDC_CS_ABERRATION, {IDC_CS_CA_RED, IDC_CS_CA_BLUE}},
    };
    for (int id : governed)
        ASSERT_FALSE(enabled(w, id)) << id;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.check);
        click(w, c.check);
        for (int id : governed) {
            bool own = std::find(c.edits.begin(), c.edits.end(), id) != c.edits.end();
            EXPECT_EQ(enabled(w, id), own) << id;
        }
        click(w, c.check);
        for (int id : governed)
            EXPECT_FALSE(enabled(w, id)) << id;
    }
}

TEST_F(CamSetup, BrowsePutsTheChosenFileIntoItsEdit)
{
    modal_answers answers;
    answers.open_answer = [](OPENFILENAMEW *ofn) {
        EXPECT_GE(ofn->nMaxFile, 260u);
        EXPECT_NE(ofn->Flags & OFN_FILEMUSTEXIST, 0u);
        wcscpy(ofn->lpstrFile, L"C:\\calibration\\dark.pgm");
        return TRUE;
    };
    click(w, IDC_CS_BROWSE_DARK);
    pump();
    EXPECT_EQ(answers.open_calls, 1);
    EXPECT_EQ(text_of(w, IDC_CS_DARK_FRAME), L"C:\\calibration\\dark.pgm");
    EXPECT_STREQ(o.dark_frame_path, L"C:\\calibration\\dark.pgm");

    answers.open_answer = nullptr; // cancelled: nothing changes
    click(w, IDC_CS_BROWSE_DARK);
    pump();
    EXPECT_STREQ(o.dark_frame_path, L"C:\\calibration\\dark.pgm");
}

// Mean red over mean blue of the developed 16-bit image.
static double red_over_blue()
{
    const raw48_image &r = view_state.raw48_image;
    double red = 0, blue = 0;
    for (uint32_t y = 0; y < r.height; y++) {
        const uint16_t *row = (const uint16_t *)((const uint8_t *)r.pixels + (size_t)y * r.stride);
        for (uint32_t x = 0; x < r.width; x++) {
            red += row[3 * x];
            blue += row[3 * x + 2];
        }
    }
    return red / blue;
}

TEST_F(CamSetup, ReloadRawDevelopsWithTheStoredOptions)
{
    std::wstring dir = test_make_temp_dir(L"camsetup");
    dng_options opt = dng_options_default();
    opt.width = 160;
    opt.height = 120;
    std::vector<uint8_t> bytes = dng_build(opt);
    std::wstring path = dir + L"\\shot.dng";
    ASSERT_TRUE(test_write_file(path, bytes.data(), bytes.size()));
    ASSERT_EQ(doc_open_file(path.c_str()), 1);
    const double camera = red_over_blue();

    // Custom multipliers that raise red against blue, with fixed brightness so that only the
    // balance moves.
    click(w, IDC_CS_NO_AUTO_BRIGHT);
    click(w, IDC_CS_WB_CUSTOM);
    set_text(w, IDC_CS_MUL_RED, L"1");
    set_text(w, IDC_CS_MUL_GREEN, L"1");
    set_text(w, IDC_CS_MUL_GREEN2, L"1");
    set_text(w, IDC_CS_MUL_BLUE, L"1");
    pump();
    SendMessageW(w, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    const double unit = red_over_blue();
    set_text(w, IDC_CS_MUL_RED, L"2");
    pump();
    SendMessageW(w, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    const double doubled = red_over_blue();
    EXPECT_GT(doubled, unit * 1.3) << "a doubled red multiplier raises red against blue";
    EXPECT_NE(unit, camera);

    // The document goes with the fixture's teardown.
    test_remove_tree(dir);
}

// The developed 16-bit image, three samples a pixel, row by row without padding.
static std::vector<uint16_t> developed_samples()
{
    const raw48_image &r = view_state.raw48_image;
    std::vector<uint16_t> out;
    for (uint32_t y = 0; y < r.height; y++) {
        const uint16_t *row = (const uint16_t *)((const uint8_t *)r.pixels + (size_t)y * r.stride);
        out.insert(out.end(), row, row + 3 * (size_t)r.width);
    }
    return out;
}

static int decoder_camera_matrix()
{
    return view_state.raw_processor ? view_state.raw_processor->imgdata.params.use_camera_matrix : -1;
}

TEST_F(CamSetup, EmbeddedColorMatrixReachesTheDecoderAndUntickedDevelopsAsBefore)
{
    // The decoder's own default, from an object of its own (large: kept off the stack).
    const int library_default = std::unique_ptr<LibRaw>(new LibRaw())->imgdata.params.use_camera_matrix;
    std::wstring dir = test_make_temp_dir(L"camsetup");
    dng_options opt = dng_options_default();
    opt.width = 160;
    opt.height = 120;
    std::wstring shot = dir + L"\\shot.dng", other = dir + L"\\other.dng";
    ASSERT_TRUE(dng_write_file(shot, opt));
    // The same samples under an embedded matrix that mixes the channels otherwise.
    const double other_matrix[9] = {1.2, -0.1, -0.2, -0.6, 1.5, 0.1, 0.1, 0.3, 0.4};
    memcpy(opt.color_matrix, other_matrix, sizeof other_matrix);
    ASSERT_TRUE(dng_write_file(other, opt));
    auto reload = [&] {
        pump();
        SendMessageW(w, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    };

    ASSERT_EQ(doc_open_file(shot.c_str()), 1);
    const std::vector<uint16_t> before = developed_samples();
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(decoder_camera_matrix(), library_default);

    click(w, IDC_CS_EMBEDDED_MATRIX);
    reload();
    EXPECT_EQ(decoder_camera_matrix(), 3) << "the file's matrix whatever the white balance";
    const std::vector<uint16_t> ticked = developed_samples();
    // A DNG's matrix is what the decoder takes by default already, so the tick leaves its picture as it was.
    EXPECT_EQ(ticked, before);

    // Unticked, the decoder object (kept from one development to the next) is back at its default,
    // and the picture is the one developed before the tick.
    click(w, IDC_CS_EMBEDDED_MATRIX);
    reload();
    EXPECT_EQ(decoder_camera_matrix(), library_default);
    EXPECT_EQ(developed_samples(), before);

    // Ticked with a white balance that is not the camera's, the file's own matrix still decides the
    // colours: the same samples under the other matrix develop otherwise.
    click(w, IDC_CS_EMBEDDED_MATRIX);
    click(w, IDC_CS_WB_AVERAGE);
    pump();
    ASSERT_EQ(doc_open_file(shot.c_str()), 1);
    const std::vector<uint16_t> averaged = developed_samples();
    ASSERT_EQ(doc_open_file(other.c_str()), 1);
    EXPECT_EQ(decoder_camera_matrix(), 3);
    const std::vector<uint16_t> averaged_other = developed_samples();
    ASSERT_EQ(averaged.size(), averaged_other.size());
    EXPECT_NE(averaged, averaged_other);

    test_remove_tree(dir);
}

TEST_F(CamSetup, CameraSetupDocksTopRightAndMarkupLowerRightOfTheWorkspace)
{
    app_workspace_window =
        CreateWindowW(L"STATIC", L"", WS_POPUP | WS_VISIBLE, 40, 30, 900, 640, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(camsetup_show_window(), 0);
    markup_show_window();
    RECT ws, cs, mu;
    GetWindowRect(app_workspace_window, &ws);
    GetWindowRect(app_camsetup_window, &cs);
    GetWindowRect(app_markup_window, &mu);
    // 24 pixels inside the workspace's top right corner (the right edge counted inclusive).
    EXPECT_EQ(cs.right, ws.right - 24 - 1);
    EXPECT_EQ(cs.top, ws.top + 24);
    // The Mark-up window answers the dock message: 20 from the right, 44 above the bottom.
    EXPECT_EQ(mu.right, ws.right - 20);
    EXPECT_EQ(mu.bottom, ws.bottom - 44);
    // Camera Setup does not answer it and stays where it is.
    SendMessageW(app_camsetup_window, msg_dock, 0, 0);
    RECT again;
    GetWindowRect(app_camsetup_window, &again);
    EXPECT_TRUE(EqualRect(&again, &cs));
    DestroyWindow(app_workspace_window);
    app_workspace_window = nullptr;
}

TEST_F(CamSetup, BothToolWindowsAreTranslated)
{
    std::wstring dir = test_make_temp_dir(L"camsetup_lang");
    const char lang[] = "#TYPE=human\r\n#DESC=test\r\n#XLAT_BEGIN\r\nReload RAW=RAW neu laden\r\n"
                        "Defaults=Standardwerte\r\nMark-up=Anmerkungen\r\nApply=\xC3\x9C"
                        "bernehmen\r\n#XLAT_END\r\n";
    std::wstring path = dir + L"\\test.lang";
    ASSERT_TRUE(test_write_file(path, lang, sizeof(lang) - 1));
    ASSERT_EQ(xlat_load_file(path.c_str()), 1);
    ASSERT_NE(camsetup_show_window(), 0);
    markup_show_window();
    HWND cs = app_camsetup_window, mu = app_markup_window;
    xlat_unload();
    EXPECT_EQ(text_of(cs, IDOK), L"RAW neu laden");
    EXPECT_EQ(text_of(cs, IDC_CS_DEFAULTS), L"Standardwerte");
    EXPECT_EQ(text_of(cs, IDC_CS_BROWSE_DARK), L"Browse"); // no entry: as it stands
    wchar_t caption[64];
    GetWindowTextW(mu, caption, 64);
    EXPECT_STREQ(caption, L"Anmerkungen");
    EXPECT_EQ(text_of(mu, IDC_MU_APPLY), L"\u00dcbernehmen");
    test_remove_tree(dir);
}

} // namespace
