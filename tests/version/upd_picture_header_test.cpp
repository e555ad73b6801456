// The information picture's declared size, read from crafted headers, and the limits applied before decoding.
#include <gtest/gtest.h>

#include <stdint.h>
#include <string>

#include "guarded_bytes.h"
#include "seam_scope.h"
#include "upd_dialogs.h"
#include "upd_net.h"
#include "version_fixture.h"

namespace {

std::string le16(uint32_t v)
{
    return std::string{(char)v, (char)(v >> 8)};
}

std::string be16(uint32_t v)
{
    return std::string{(char)(v >> 8), (char)v};
}

// A BMP file header and an info header of the given size holding w and h (32-bit fields, or 16-bit ones
// in the 12-byte core header), 8 bits per pixel, uncompressed, followed by filler bytes.
std::string bmp_head(uint32_t info_size, int32_t w, int32_t h, size_t filler = 64)
{
    std::string info = le32(info_size);
    if (info_size == 12)
        info += le16((uint32_t)w) + le16((uint32_t)h) + le16(1) + le16(24);
    else
        info += le32((uint32_t)w) + le32((uint32_t)h) + le16(1) + le16(8) + std::string(info_size - 16, '\0');
    return "BM" + le32(0) + le32(0) + le32(14 + info_size) + info + std::string(filler, '\0');
}

// A GIF with a logical screen of w x h, an optional global colour table, and the blocks given.
std::string gif_head(uint32_t w, uint32_t h, bool colour_table, const std::string &blocks)
{
    std::string s =
        "GIF89a" + le16(w) + le16(h) + std::string(colour_table ? "\x81" : "\x00", 1) + std::string(2, '\0');
    if (colour_table)
        s += std::string(12, '\x40');
    return s + blocks;
}

// An image descriptor at (x, y) of w x h with one data sub-block.
std::string gif_image(uint32_t x, uint32_t y, uint32_t w, uint32_t h)
{
    return "\x2C" + le16(x) + le16(y) + le16(w) + le16(h) + std::string("\x00\x02\x02\x44\x01\x00", 6);
}

// A graphic control extension: introducer, label and one sub-block of 4 bytes.
const std::string gif_control("\x21\xF9\x04\x00\x00\x00\x00\x00", 8);

// A JPEG marker segment.
std::string jpeg_segment(unsigned marker, const std::string &payload)
{
    return std::string{'\xFF', (char)marker} + be16((uint32_t)payload.size() + 2) + payload;
}

// A frame header of w x h with one component.
std::string jpeg_frame(unsigned marker, uint32_t w, uint32_t h)
{
    return jpeg_segment(marker, std::string("\x08", 1) + be16(h) + be16(w) + std::string("\x01\x01\x11\x00", 4));
}

const std::string soi("\xFF\xD8", 2);
const std::string jfif = jpeg_segment(0xE0, std::string("JFIF\0\x01\x01\x00\x00\x01\x00\x01\x00\x00", 14));

TEST(UpdPictureHeader, DeclaredSizesAreReadFromTheHeadersAlone)
{
    struct header_case {
        const char *name;
        std::string bytes;
        int width, height; // 0 x 0: unreadable
    } cases[] = {
        {"bmp info header", bmp_head(40, 600, 400), 600, 400},
        {"bmp top-down", bmp_head(40, 600, -400), 600, 400},
        {"bmp v5 header", bmp_head(124, 3, 5), 3, 5},
        {"bmp os/2 v2 header", bmp_head(16, 7, 9), 7, 9},
        {"bmp core header, 16-bit fields", bmp_head(12, 65500, 300), 65500, 300},
        {"bmp of 1 KB claiming 20,000 x 20,000", bmp_head(40, 20000, 20000, 1000), 20000, 20000},
        {"bmp width 0", bmp_head(40, 0, 10), 0, 0},
        {"bmp height 0", bmp_head(40, 10, 0), 0, 0},
        {"bmp negative width", bmp_head(40, -10, 10), 0, 0},
        {"bmp height of the least int", bmp_head(40, 10, INT32_MIN), 0, 0},
        {"bmp info header size 8", bmp_head(40, 10, 10).replace(14, 4, le32(8)), 0, 0},
        {"bmp cut inside the sizes", bmp_head(40, 10, 10).substr(0, 24), 0, 0},
        {"gif logical screen", gif_head(40, 30, false, gif_image(0, 0, 40, 30) + ";"), 40, 30},
        {"gif image beyond the screen", gif_head(10, 10, true, gif_control + gif_image(65000, 2, 500, 20) + ";"), 65500,
         22},
        {"gif second image beyond the screen",
         gif_head(10, 10, false, gif_image(0, 0, 10, 10) + gif_control + gif_image(0, 0, 12, 8000) + ";"), 12, 8000},
        {"gif of screen 0 x 0 with an image", gif_head(0, 0, false, gif_image(0, 0, 5, 6) + ";"), 5, 6},
        {"gif of screen 0 x 0 without one", gif_head(0, 0, false, ";"), 0, 0},
        {"gif cut inside a descriptor", gif_head(8, 8, false, gif_image(0, 0, 900, 900).substr(0, 6)), 8, 8},
        {"gif cut in the screen", gif_head(8, 8, false, "").substr(0, 12), 0, 0},
        {"jpeg baseline", soi + jfif + jpeg_frame(0xC0, 320, 200) + jpeg_segment(0xDA, "x"), 320, 200},
        {"jpeg relabelled 65,500 x 65,500", soi + jfif + jpeg_frame(0xC0, 65500, 65500), 65500, 65500},
        {"jpeg progressive", soi + jpeg_frame(0xC2, 8000, 8000), 8000, 8000},
        {"jpeg tables first, fill bytes",
         soi + jpeg_segment(0xC4, std::string(20, '\x7F')) + "\xFF\xFF" + jpeg_segment(0xDB, std::string(65, '\x10')) +
             jpeg_frame(0xC1, 17, 13),
         17, 13},
        {"jpeg height given later", soi + jpeg_frame(0xC0, 100, 0), 0, 0},
        {"jpeg scan before a frame", soi + jfif + jpeg_segment(0xDA, "x") + jpeg_frame(0xC0, 10, 10), 0, 0},
        {"jpeg segment past the end", soi + std::string("\xFF\xE1\x7F\xFF", 4) + jpeg_frame(0xC0, 10, 10), 0, 0},
        {"jpeg without a frame", soi + jfif + "\xFF\xD9", 0, 0},
        {"png", std::string("\x89PNG\r\n\x1A\n", 8) + le32(13) + "IHDR" + le32(0x10000000) + le32(16), 0, 0},
        {"text", "<html>", 0, 0},
    };
    for (const header_case &c : cases) {
        int w = -1, h = -1;
        int ok = pic_header_size((uint32_t)c.bytes.size(), c.bytes.data(), &w, &h);
        EXPECT_EQ(c.width != 0, ok != 0) << c.name;
        EXPECT_EQ(c.width, w) << c.name;
        EXPECT_EQ(c.height, h) << c.name;
    }
}

// A 1-bit BMP of w x h, all pixels of palette entry 0.
std::string bmp_1bit(int w, int h)
{
    uint32_t row = (uint32_t)((w + 31) / 32 * 4);
    std::string pixels((size_t)row * (size_t)h, '\0');
    std::string info = le32(40) + le32((uint32_t)w) + le32((uint32_t)h) + le16(1) + le16(1) + le32(0) +
                       le32((uint32_t)pixels.size()) + le32(2835) + le32(2835) + le32(2) + le32(0);
    std::string palette = le32(0x000000) + le32(0xFFFFFF);
    return "BM" + le32((uint32_t)(14 + 40 + 8 + pixels.size())) + le32(0) + le32(14 + 40 + 8) + info + palette + pixels;
}

TEST(UpdPictureHeader, DecodingStopsAtTheDeclaredSize)
{
    // UPD_PICTURE_MAX_PIXELS is 2048 x 2048: exactly that many is decoded, one row more is not. The
    // caller's room: a 5 x 3 picture needs 5 x 3.
    const std::string at_cap = bmp_1bit(2048, 2048), past_cap = bmp_1bit(2048, 2049), small = bmp_file(5, 3);
    struct limit_case {
        const char *name;
        const std::string &bytes;
        int max_w, max_h;
        int width, height; // 0: not decoded
    } cases[] = {
        {"at the cap", at_cap, INT_MAX, INT_MAX, 2048, 2048},
        {"past the cap", past_cap, INT_MAX, INT_MAX, 0, 0},
        {"room 5 x 3", small, 5, 3, 5, 3},
        {"room 4 x 3", small, 4, 3, 0, 0},
        {"room 5 x 2", small, 5, 2, 0, 0},
        {"no room", small, 0, 0, 0, 0},
    };
    for (const limit_case &c : cases) {
        HBITMAP bitmap = pic_from_memory((uint32_t)c.bytes.size(), c.bytes.data(), c.max_w, c.max_h);
        BITMAP info = {};
        if (bitmap)
            GetObjectW(bitmap, sizeof info, &info);
        EXPECT_EQ(c.width, (int)info.bmWidth) << c.name;
        EXPECT_EQ(c.height, (int)info.bmHeight) << c.name;
        EXPECT_EQ(c.width != 0, bitmap != nullptr) << c.name;
        if (bitmap)
            DeleteObject(bitmap);
    }
    // Declared sizes the loader is never asked to allocate for.
    std::string rle = bmp_head(40, 20000, 20000, 1000).replace(30, 4, le32(1)); // BI_RLE8
    std::string relabelled = soi + jfif + jpeg_frame(0xC0, 65500, 65500) + jpeg_segment(0xDA, "x") + "\xFF\xD9";
    EXPECT_EQ(nullptr, pic_from_memory((uint32_t)rle.size(), rle.data()));
    EXPECT_EQ(nullptr, pic_from_memory((uint32_t)relabelled.size(), relabelled.data()));
}

// A GIF of a 1 x 1 screen with frames 1 x 1 images, each coded in full (one pixel of colour 0).
std::string gif_frames(int frames)
{
    std::string images;
    for (int i = 0; i < frames; ++i)
        images += gif_control + gif_image(0, 0, 1, 1);
    return gif_head(1, 1, true, images + ";");
}

// A GIF of one 1 x 1 frame after a comment extension of `blocks` data sub-blocks of one byte each.
std::string gif_comment_blocks(int blocks)
{
    std::string comment("\x21\xFE", 2);
    for (int i = 0; i < blocks; ++i)
        comment += std::string("\x01x", 2);
    return gif_head(1, 1, true, comment + std::string(1, '\0') + gif_image(0, 0, 1, 1) + ";");
}

// The smallest progressive JPEG: one 8 x 8 grey block, with its first DC scan given `scans` times. The
// table codes the only value 0 in one bit, so each scan's data is the one byte 7F (a 0 bit, then fill).
std::string progressive_jpeg(int scans)
{
    std::string jpeg = soi + jpeg_segment(0xDB, std::string(1, '\0') + std::string(64, '\x01')) +
                       jpeg_frame(0xC2, 8, 8) +
                       jpeg_segment(0xC4, std::string("\x00\x01", 2) + std::string(15, '\0') + std::string(1, '\0'));
    const std::string scan = jpeg_segment(0xDA, std::string("\x01\x01\x00\x00\x00\x00", 6)) + "\x7F";
    for (int i = 0; i < scans; ++i)
        jpeg += scan;
    return jpeg + "\xFF\xD9";
}

// The 54-byte BMP: both headers of a picture of w x h at the given bits, and no pixels at all.
std::string bmp_without_pixels(int w, int h, int bits)
{
    std::string info = le32(40) + le32((uint32_t)w) + le32((uint32_t)h) + le16(1) + le16((uint32_t)bits) + le32(0) +
                       le32(0) + le32(2835) + le32(2835) + le32(0) + le32(0);
    return "BM" + le32(54) + le32(0) + le32(54) + info;
}

TEST(UpdPictureHeader, FramesAndScansAreCountedFromTheFilesOwnBlocks)
{
    const std::string progressive = progressive_jpeg(3);
    // Scan data with a stuffed FF 00, a restart marker and fill bytes before the next marker.
    const std::string coded = soi + jpeg_frame(0xC0, 8, 8) + jpeg_segment(0xDA, "abcd") +
                              std::string("\x12\xFF\x00\x34\xFF\xD0\x56\xFF\xFF", 9) + jpeg_segment(0xDA, "abcd") +
                              "\x01\xFF\xD9" + jpeg_segment(0xDA, "after the end");
    struct count_case {
        const char *name;
        std::string bytes;
        uint32_t frames, extension_blocks, scans;
    } cases[] = {
        {"gif of one frame", gif_frames(1), 1, 1, 0},
        {"gif of 40 frames", gif_frames(40), 40, 40, 0},
        {"gif frames after the trailer", gif_frames(2) + gif_image(0, 0, 1, 1), 2, 2, 0},
        {"gif cut inside its third descriptor", gif_frames(3).substr(0, gif_frames(3).size() - 12), 2, 3, 0},
        {"gif comment of 300 sub-blocks", gif_comment_blocks(300), 1, 300, 0},
        {"progressive jpeg of 3 scans", progressive, 0, 0, 3},
        {"progressive jpeg of 500 scans", progressive_jpeg(500), 0, 0, 500},
        {"scans with stuffed bytes, restarts and fill", coded, 0, 0, 2},
        {"jpeg cut inside its third scan's header", progressive.substr(0, progressive.size() - 10), 0, 0, 2},
        {"bmp", bmp_file(2, 2), 0, 0, 0},
    };
    for (const count_case &c : cases) {
        uint32_t blocks = 99;
        EXPECT_EQ(c.frames, pic_gif_frames((uint32_t)c.bytes.size(), c.bytes.data(), &blocks)) << c.name;
        EXPECT_EQ(c.extension_blocks, blocks) << c.name;
        EXPECT_EQ(c.scans, pic_jpeg_scans((uint32_t)c.bytes.size(), c.bytes.data())) << c.name;
    }
}

// The scans of the 8 x 8 progressive picture above, one DC scan each, as progressive_jpeg writes them.
std::string progressive_scans(int scans)
{
    std::string out;
    for (int i = 0; i < scans; ++i)
        out += jpeg_segment(0xDA, std::string("\x01\x01\x00\x00\x00\x00", 6)) + "\x7F";
    return out;
}

TEST(UpdPictureHeader, JpegScansAreCountedWhereverTheDecoderFindsThem)
{
    // The decoder passes over bytes between segments that are no marker, reads on right after the length
    // field of a segment whose length is below 2, and refuses a second start marker. Every scan it would
    // reach counts, however the file hides it.
    const int limit = UPD_PICTURE_MAX_SCANS;
    const std::string head = progressive_jpeg(0).substr(0, progressive_jpeg(0).size() - 2); // no end marker
    const std::string end("\xFF\xD9", 2), comment = jpeg_segment(0xFE, "note");
    struct walk_case {
        const char *name;
        std::string bytes;
        uint32_t scans;
        bool bounded;
    } cases[] = {
        {"within the limit", head + progressive_scans(limit) + end, (uint32_t)limit, true},
        {"one scan past it", head + progressive_scans(limit + 1) + end, (uint32_t)limit + 1, false},
        {"one stray byte before the rest", head + progressive_scans(6) + comment + "x" + progressive_scans(limit) + end,
         (uint32_t)limit + 6, false},
        {"stray bytes and a stuffed FF 00 between segments",
         head + progressive_scans(2) + comment + std::string("abc\xFF\x00z", 6) + progressive_scans(limit) + end,
         (uint32_t)limit + 2, false},
        {"stray bytes, few scans", head + progressive_scans(2) + comment + "abc" + progressive_scans(2) + end, 4, true},
        {"APP0 of length 0",
         head + progressive_scans(1) + std::string("\xFF\xE0\x00\x00", 4) + progressive_scans(limit) + end,
         (uint32_t)limit + 1, false},
        {"comment of length 1",
         head + progressive_scans(1) + std::string("\xFF\xFE\x00\x01", 4) + progressive_scans(limit) + end,
         (uint32_t)limit + 1, false},
        {"APP1 of length 0, few scans", head + std::string("\xFF\xE1\x00\x00", 4) + progressive_scans(3) + end, 3,
         true},
        {"second start marker", head + progressive_scans(2) + soi + progressive_scans(2) + end, 2, false},
        {"cut inside its last scan's header", (head + progressive_scans(3)).substr(0, head.size() + 27), 2, true},
        {"cut inside a segment that claims more",
         head + progressive_scans(2) + std::string("\xFF\xE2\x7F\xFF", 4) + progressive_scans(limit), 2, true},
        {"scans after the end marker", head + progressive_scans(2) + end + progressive_scans(limit), 2, true},
    };
    for (const walk_case &c : cases) {
        const uint32_t count = (uint32_t)c.bytes.size();
        EXPECT_EQ(c.scans, pic_jpeg_scans(count, c.bytes.data())) << c.name;
        EXPECT_EQ(c.bounded, pic_header_bounded(count, c.bytes.data()) != 0) << c.name;
    }
    // A picture within the limit is still decoded.
    const std::string good = head + progressive_scans(limit) + end;
    HBITMAP bitmap = pic_from_memory((uint32_t)good.size(), good.data());
    EXPECT_NE(nullptr, bitmap);
    if (bitmap)
        DeleteObject(bitmap);
}

TEST(UpdPictureHeader, HeaderChecksReadNothingPastTheFile)
{
    // Every length of each kind of picture, cut at its last byte, goes through every check. A BMP whose
    // info header claims more than the file holds was read up to 4 bytes past the end.
    std::string long_info = bmp_head(40, 2, 2, 0);
    long_info.replace(14, 4, le32(0x02000000));
    const std::string pictures[] = {
        bmp_file(3, 2),
        bmp_1bit(9, 2),
        bmp_head(12, 2, 1),
        long_info.substr(0, 33),
        long_info,
        gif_frames(2),
        gif_comment_blocks(3),
        progressive_jpeg(3),
        soi + jfif + jpeg_frame(0xC0, 8, 8) + jpeg_segment(0xDA, "abcd") + std::string("\x12\xFF\x00\xFF\xD0\xFF", 6),
    };
    for (const std::string &picture : pictures) {
        for (size_t n = 1; n <= picture.size(); ++n) {
            guarded_bytes bytes(picture.substr(0, n));
            const uint32_t count = (uint32_t)n;
            int w, h;
            uint32_t blocks;
            pic_jpeg_shape shape;
            pic_has_known_signature(count, bytes.data);
            pic_header_size(count, bytes.data, &w, &h);
            pic_gif_frames(count, bytes.data, &blocks);
            pic_jpeg_walk(count, bytes.data, &shape);
            pic_bmp_pixels_inside(count, bytes.data);
            EXPECT_EQ(pic_header_bounded(count, picture.data()), pic_header_bounded(count, bytes.data)) << n;
        }
    }
}

TEST(UpdPictureHeader, BmpPixelsMustLieInsideTheFile)
{
    const std::string whole = bmp_file(5, 3); // rows of 16 bytes
    std::string rle = bmp_file(4, 4).replace(30, 4, le32(1)).replace(34, 4, le32(48));
    std::string bitfields = bmp_without_pixels(2, 2, 32).replace(30, 4, le32(3));
    bitfields += le32(0xFF0000) + le32(0xFF00) + le32(0xFF) + std::string(16, '\x7F');
    bitfields.replace(10, 4, le32(66));
    struct inside_case {
        const char *name;
        std::string bytes;
        int inside;
    } cases[] = {
        {"whole 24-bit picture", whole, 1},
        {"one byte short of its last row", whole.substr(0, whole.size() - 1), 0},
        {"54 bytes declaring 900 x 600 x 32", bmp_without_pixels(900, 600, 32), 0},
        {"54 bytes declaring 64 x 64 x 24", bmp_without_pixels(64, 64, 24), 0},
        {"pixel offset past the end", std::string(whole).replace(10, 4, le32(4000)), 0},
        {"pixel offset of 4 GB", std::string(whole).replace(10, 4, le32(0xFFFFFFF0)), 0},
        {"top-down, whole", std::string(whole).replace(22, 4, le32((uint32_t)-3)), 1},
        {"1-bit with its palette", bmp_1bit(33, 2), 1},
        {"1-bit whose palette is cut", bmp_without_pixels(1, 1, 1) + std::string(4, '\0'), 0},
        {"8-bit declaring 300 colours of a file of 54 + 4 bytes",
         bmp_without_pixels(1, 1, 8).replace(46, 4, le32(300)) + std::string(4, '\0'), 0},
        {"bitfields masks and pixels inside", bitfields, 1},
        {"bitfields cut inside its masks", bitfields.substr(0, 54 + 8), 0},
        {"rle8 with its coded size inside", rle, 1},
        {"rle8 whose coded size runs past the end", std::string(rle).replace(34, 4, le32(49)), 0},
        {"rle8 with no coded size", std::string(rle).replace(34, 4, le32(0)), 0},
    };
    for (const inside_case &c : cases)
        EXPECT_EQ(c.inside, pic_bmp_pixels_inside((uint32_t)c.bytes.size(), c.bytes.data())) << c.name;
}

TEST(UpdPictureHeader, PicturesWhoseDecodingHasNoBoundAreNotDecoded)
{
    // Each refused file has a twin within the bounds that the loader decodes, so the refusal is the
    // bound's and not the loader's.
    struct decode_case {
        const char *name;
        std::string bytes;
        bool decoded;
    } cases[] = {
        {"gif of 3 frames", gif_frames(3), true},
        {"gif of as many frames as allowed", gif_frames(UPD_PICTURE_MAX_FRAMES), true},
        {"gif of one frame more", gif_frames(UPD_PICTURE_MAX_FRAMES + 1), false},
        {"gif comment of as many sub-blocks as allowed", gif_comment_blocks(UPD_PICTURE_MAX_GIF_EXTENSION_BLOCKS),
         true},
        {"gif comment of one sub-block more", gif_comment_blocks(UPD_PICTURE_MAX_GIF_EXTENSION_BLOCKS + 1), false},
        {"progressive jpeg of 3 scans", progressive_jpeg(3), true},
        {"progressive jpeg of as many scans as allowed", progressive_jpeg(UPD_PICTURE_MAX_SCANS), true},
        {"progressive jpeg of one scan more", progressive_jpeg(UPD_PICTURE_MAX_SCANS + 1), false},
        {"bmp of 64 x 64 x 24 with its pixels", bmp_file(64, 64), true},
        {"54-byte bmp declaring 64 x 64 x 24", bmp_without_pixels(64, 64, 24), false},
        {"54-byte bmp declaring 900 x 600 x 32", bmp_without_pixels(900, 600, 32), false},
    };
    for (const decode_case &c : cases) {
        HBITMAP bitmap = pic_from_memory((uint32_t)c.bytes.size(), c.bytes.data());
        EXPECT_EQ(c.decoded, bitmap != nullptr) << c.name;
        if (bitmap)
            DeleteObject(bitmap);
    }

    // The frames of a GIF together stay within the pixel cap: two screens of 2048 x 1024 fill it.
    std::string two = gif_head(2048, 1024, false, gif_image(0, 0, 1, 1) + gif_image(0, 0, 1, 1) + ";");
    std::string three =
        gif_head(2048, 1024, false, gif_image(0, 0, 1, 1) + gif_image(0, 0, 1, 1) + gif_image(0, 0, 1, 1) + ";");
    EXPECT_EQ(1, pic_header_bounded((uint32_t)two.size(), two.data()));
    EXPECT_EQ(0, pic_header_bounded((uint32_t)three.size(), three.data()));
}

TEST(UpdPictureHeader, DecodingEndsAtTheFetchDeadline)
{
    // What the headers cannot show is bounded by the clock: a picture within every bound that is not
    // decoded by the deadline is no picture. A deadline of 0 has passed before the loader begins.
    const std::string bmp = bmp_file(1024, 1024);
    HBITMAP late = nullptr;
    {
        seam_scope<upd_deadline_calls> deadline{upd_deadline};
        upd_deadline.fetch_ms = [] { return 0; };
        late = pic_from_memory((uint32_t)bmp.size(), bmp.data());
    }
    EXPECT_EQ(nullptr, late);
    if (late)
        DeleteObject(late);
    HBITMAP in_time = pic_from_memory((uint32_t)bmp.size(), bmp.data());
    EXPECT_NE(nullptr, in_time);
    if (in_time)
        DeleteObject(in_time);
}

} // namespace
