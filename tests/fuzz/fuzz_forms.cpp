// Seeds in the decoder's other file forms: the makers' TIFF kinds, containers known by their magic
// bytes, and a file known by its size.
#include "fuzz_forms.h"

#include <string.h>

#include "dng_ljpeg.h"
#include "dng_writer.h"
#include "fuzz_fields.h"

namespace {

const uint32_t form_width = 64, form_height = 48;

std::vector<uint8_t> join(std::initializer_list<std::vector<uint8_t>> parts);

// Noise: what compressed decoders read as codes.
std::vector<uint8_t> noise(uint32_t seed, size_t size)
{
    std::vector<uint8_t> b = dng_random_bytes(seed, size, false);
    b.resize(size);
    return b;
}

// A smooth picture of `bits`-bit samples, so that packed and unpacked forms hold valid levels.
std::vector<uint16_t> levels(uint32_t w, uint32_t h, int bits)
{
    std::vector<uint16_t> v((size_t)w * h);
    for (uint32_t y = 0; y < h; y++)
        for (uint32_t x = 0; x < w; x++)
            v[(size_t)y * w + x] = (uint16_t)(((x * 37 + y * 91 + (x & 1) * 500) << 4) & ((1u << bits) - 1));
    return v;
}

// Samples packed most significant bit first, `bits` each, rows back to back.
std::vector<uint8_t> pack_msb(const std::vector<uint16_t> &v, int bits)
{
    std::vector<uint8_t> b((v.size() * bits + 7) / 8);
    size_t at = 0;
    for (uint16_t s : v)
        for (int i = bits - 1; i >= 0; i--, at++)
            if (s >> i & 1)
                b[at / 8] |= (uint8_t)(0x80 >> (at % 8));
    return b;
}

std::vector<uint8_t> little16(const std::vector<uint16_t> &v)
{
    std::vector<uint8_t> b;
    for (uint16_t s : v) {
        b.push_back((uint8_t)s);
        b.push_back((uint8_t)(s >> 8));
    }
    return b;
}

void put_text(std::vector<uint8_t> &b, size_t at, const char *s)
{
    memcpy(b.data() + at, s, strlen(s));
}

// A camera's TIFF without a DNG version: one directory naming the camera, the picture's size, sample
// width and count, compression and photometric interpretation, and one strip of `data`.
struct tiff_form {
    const char *make, *model;
    uint16_t compression, bits, photometric, samples;
    uint32_t width, height;
    const char *software;
};

std::vector<uint8_t> tiff_file(const tiff_form &f, const std::vector<uint8_t> &data, std::vector<dng_entry> e = {})
{
    e.push_back(dng_entry_long(256, f.width));
    e.push_back(dng_entry_long(257, f.height));
    e.push_back(dng_entry_shorts(258, {f.bits}));
    e.push_back(dng_entry_shorts(259, {f.compression}));
    e.push_back(dng_entry_shorts(262, {f.photometric}));
    e.push_back(dng_entry_ascii(271, f.make));
    e.push_back(dng_entry_ascii(272, f.model));
    e.push_back(dng_entry_long(273, 0));
    e.push_back(dng_entry_shorts(277, {f.samples}));
    e.push_back(dng_entry_long(278, f.height));
    e.push_back(dng_entry_long(279, (uint32_t)data.size()));
    if (f.software)
        e.push_back(dng_entry_ascii(305, f.software));
    return dng_build_tiff(e, data);
}

// A maker's TIFF whose compressed data (34713) is decoded through a curve and predictors kept in its
// maker note: an Exif directory whose MakerNote holds a TIFF of its own (offsets from its own header)
// with the curve's tag 0x96. The Exif directory and the note come after the pixel data.
std::vector<uint8_t> maker_note_tiff()
{
    const uint32_t w = form_width, h = form_height;
    // The curve's block: its version (lossless), the predictors' starts, a curve of 2 points.
    std::vector<uint8_t> curve(2 + 8 + 2 + 4, 0);
    curve[0] = 0x46, curve[1] = 0x30;
    for (int i = 0; i < 4; i++)
        fuzz_put_le(curve, 2 + 2 * i, 0x800, 2);
    fuzz_put_le(curve, 10, 2, 2);
    fuzz_put_le(curve, 12, 0, 2);
    fuzz_put_le(curve, 14, 0xFFF, 2);
    std::vector<uint8_t> note = {'N', 'i', 'k', 'o', 'n', 0, 2, 0x10, 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0};
    const size_t inner = 10, inner_dir = note.size();
    note.resize(inner_dir + 2 + 12 + 4);
    fuzz_put_le(note, inner_dir, 1, 2);
    fuzz_put_le(note, inner_dir + 2, 0x96, 2);
    fuzz_put_le(note, inner_dir + 4, 7, 2);
    fuzz_put_le(note, inner_dir + 6, (uint32_t)curve.size(), 4);
    fuzz_put_le(note, inner_dir + 10, (uint32_t)(note.size() - inner), 4);
    note.insert(note.end(), curve.begin(), curve.end());

    const std::vector<uint8_t> pixels = noise(34713 * 2, w * h);
    tiff_form n = {"NIKON CORPORATION", "NIKON Testbed", 34713, 12, 32803, 1, w, h, nullptr};
    // The Exif directory follows the pixels; its place is known once the main directory's size is,
    // the same both times.
    std::vector<uint8_t> file;
    size_t data_at = 0;
    for (int pass = 0; pass < 2; pass++) {
        const uint32_t exif_at = (uint32_t)(data_at + pixels.size());
        std::vector<uint8_t> exif(2 + 12 + 4, 0);
        fuzz_put_le(exif, 0, 1, 2);
        fuzz_put_le(exif, 2, 37500, 2);
        fuzz_put_le(exif, 4, 7, 2);
        fuzz_put_le(exif, 6, (uint32_t)note.size(), 4);
        fuzz_put_le(exif, 10, exif_at + (uint32_t)exif.size(), 4);
        file = tiff_file(n, join({pixels, exif, note}), {dng_entry_long(34665, exif_at)});
        data_at = file.size() - pixels.size() - exif.size() - note.size();
    }
    return file;
}

void add_tiff_forms(std::vector<fuzz_seed> &s)
{
    const uint32_t w = form_width, h = form_height, px = w * h;
    tiff_form f = {"Kaldris", "Testbed 2", 1, 12, 32803, 1, w, h, nullptr};
    s.push_back({"tiff-packed-12.raw", tiff_file(f, pack_msb(levels(w, h, 12), 12))});
    f.bits = 14;
    s.push_back({"tiff-unpacked-14.raw", tiff_file(f, little16(levels(w, h, 14)))});

    f.compression = 7;
    f.bits = 12;
    std::vector<uint16_t> v = levels(w, h, 12);
    s.push_back({"tiff-lossless-jpeg.raw", tiff_file(f, dng_ljpeg_encode(v.data(), w, h, w))});

    f.compression = 262;
    s.push_back({"tiff-huffman-262.raw", tiff_file(f, noise(262, px))});
    f.compression = 65000;
    s.push_back({"tiff-65000-cfa.raw", tiff_file(f, noise(65000, px))});
    f.photometric = 2;
    s.push_back({"tiff-65000-rgb.raw", tiff_file(f, noise(65002, px * 2))});
    f.photometric = 6;
    s.push_back({"tiff-65000-ycbcr.raw", tiff_file(f, noise(65006, px * 2))});
    f.photometric = 32803;

    // 32767 with a byte a pixel: blocks of a maximum, a minimum and 7-bit steps; otherwise a
    // Huffman code read column by column.
    f.compression = 32767;
    s.push_back({"tiff-min-max-blocks.raw", tiff_file(f, noise(32767, px))});
    s.push_back({"tiff-huffman-columns.raw", tiff_file(f, noise(32768, px / 2))});

    // 34713: three bytes a pixel is luma and chroma; a size no packed form has is Huffman coded, its
    // tree and curve read 2110 bytes into the file.
    f.compression = 34713;
    s.push_back({"tiff-yuv-packed.raw", tiff_file(f, noise(34713, px * 3))});
    s.push_back({"tiff-huffman-tree.raw", tiff_file(f, noise(34714, 4099))});
    f.compression = 65535;
    s.push_back({"tiff-huffman-65535.raw", tiff_file(f, noise(65535, px / 2 + 7))});

    // A sample width of 16 in fewer bytes than a plain 12-bit file: the adaptive predictive form.
    tiff_form o = {"OLYMPUS", "Testbed 3", 1, 16, 32803, 1, w, h, nullptr};
    s.push_back({"tiff-adaptive-prediction.raw", tiff_file(o, noise(16, px))});

    // Four samples a pixel of 16 bits, the four colours of one site.
    tiff_form q = {"SONY", "Testbed 4", 1, 16, 32892, 4, w, h, nullptr};
    s.push_back({"tiff-four-planes.raw", tiff_file(q, little16(levels(w * 4, h, 14)))});

    // A film scanner's 8-bit RGB.
    tiff_form c = {"Nikon", "COOLSCAN V", 1, 8, 2, 3, w, h, "Nikon Scan 4.0"};
    s.push_back({"tiff-scanner-rgb.raw", tiff_file(c, noise(3, px * 3))});

    // Rows coded after a table of where each starts (in 32770), and two adaptive codes (32772, 32773).
    for (uint16_t comp : {32770, 32772, 32773}) {
        tiff_form g = {"SAMSUNG", "Testbed 6", comp, 12, 32803, 1, w, h, nullptr};
        std::vector<dng_entry> rows = {dng_entry_long(0xa010, 0)}; // where the row table is
        std::vector<uint8_t> data = noise(comp, px * 3 / 4);
        for (uint32_t y = 0; y < h; y++) // offsets past the table, into the coded rows
            fuzz_put_le(data, 4 * y, 4 * h + y * 32, 4);
        s.push_back({"tiff-" + std::to_string(comp) + "-coded.raw", tiff_file(g, data, rows)});
    }

    // Four tile offsets: the four shots of a multi-shot back, one a colour plane.
    {
        tiff_form m = {"Kaldris", "Testbed 7", 1, 16, 32803, 1, w, h, nullptr};
        const std::vector<uint8_t> data = little16(levels(w, h * 4, 14));
        dng_entry offsets = {324, 4, 4, std::vector<uint8_t>(16)};
        std::vector<uint8_t> file = tiff_file(m, data, {dng_entry_long(322, w), dng_entry_long(323, h), offsets});
        // The shots' offsets point into the data, which starts where the file's strip does.
        const size_t data_at = file.size() - data.size();
        for (uint32_t i = 0; i < 4; i++)
            fuzz_put_le(offsets.value, 4 * i, (uint32_t)(data_at + i * px * 2), 4);
        s.push_back(
            {"tiff-four-shot.raw", tiff_file(m, data, {dng_entry_long(322, w), dng_entry_long(323, h), offsets})});
    }

    // Tiles of rows, each found through a table of offsets: the high-dynamic-range back's form.
    {
        tiff_form l = {"Leaf", "Testbed 9", 1, 16, 32803, 1, w, h, nullptr};
        const std::vector<uint8_t> data = little16(levels(w, h, 14));
        dng_entry offsets = {324, 4, 3, std::vector<uint8_t>(12)};
        std::vector<dng_entry> tiles = {dng_entry_long(322, w), dng_entry_long(323, h / 3), offsets};
        const size_t data_at = tiff_file(l, data, tiles).size() - data.size();
        for (uint32_t i = 0; i < 3; i++)
            fuzz_put_le(tiles.back().value, 4 * i, (uint32_t)(data_at + i * px * 2 / 3), 4);
        s.push_back({"tiff-row-tiles.raw", tiff_file(l, data, tiles)});
    }

    // 34713 in rows of 12-bit samples padded to 16 bytes.
    {
        tiff_form n = {"Kaldris", "Testbed 10", 34713, 12, 32803, 1, 72, h, nullptr};
        s.push_back({"tiff-packed-12-padded.raw", tiff_file(n, noise(72, (72 * 3 / 2 + 15) / 16 * 16 * h))});
    }

    // 16-bit samples in a size that does not hold them: a header of stripes of compressed blocks
    // (its first two bytes "IS" in the file's order), or 14-bit samples packed tight.
    {
        tiff_form x = {"FUJIFILM", "Testbed 11", 1, 16, 32803, 1, 768, h, nullptr};
        std::vector<uint8_t> data = noise(0x300, 32 + 4000);
        const uint32_t header[][2] = {{0x4953, 2}, {1, 1},   {0, 1},     {12, 1}, {h, 2},
                                      {768, 2},    {768, 2}, {0x300, 2}, {1, 1},  {h / 6, 2}};
        size_t at = 0;
        for (const auto &f : header) {
            fuzz_put_be(data, at, f[0], (int)f[1]);
            at += f[1];
        }
        fuzz_put_le(data, 16, 4000, 4); // the one block's size, in the file's order
        s.push_back({"tiff-compressed-stripes.raw", tiff_file(x, data)});
        x.width = w;
        s.push_back({"tiff-packed-14.raw", tiff_file(x, noise(14, px * 7 / 4))});
    }

    // Lossless JPEG in vertical slices (tag 50752: the count of whole slices, their width, the last
    // one's width), the layout a maker's lossless camera TIFFs carry.
    {
        tiff_form cr = {"Canon", "Canon EOS Testbed", 6, 12, 32803, 1, w, h, nullptr};
        const uint16_t half = (uint16_t)(w / 2);
        s.push_back({"tiff-lossless-jpeg-sliced.raw",
                     tiff_file(cr, dng_ljpeg_encode(v.data(), w, h, w), {dng_entry_shorts(50752, {1, half, half})})});
    }

    s.push_back({"tiff-maker-note-curve.raw", maker_note_tiff()});

    // Lossless JPEG with the medium-format back's own difference coding.
    tiff_form hb = {"Hasselblad", "Testbed 8", 7, 12, 32803, 1, w, h, nullptr};
    s.push_back({"tiff-lossless-jpeg-paired.raw", tiff_file(hb, dng_ljpeg_encode(v.data(), w, h, w))});

    // Blocks of 16 bytes for 14 pixels: the writer's own file of that kind.
    s.push_back({"tiff-blocks-14px.raw", dng_build_rw2(224, 64)});
}

// A box: its size (big-endian, the header's 8 bytes included), its name, its content.
std::vector<uint8_t> box(const char *name, const std::vector<uint8_t> &content)
{
    std::vector<uint8_t> b(8);
    fuzz_put_be(b, 0, (uint32_t)(content.size() + 8), 4);
    memcpy(b.data() + 4, name, 4);
    b.insert(b.end(), content.begin(), content.end());
    return b;
}

std::vector<uint8_t> join(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> b;
    for (const std::vector<uint8_t> &p : parts)
        b.insert(b.end(), p.begin(), p.end());
    return b;
}

std::vector<uint8_t> box_container()
{
    const uint32_t w = form_width, h = form_height, plane_bytes = 256, header_bytes = 12 + 4 * 24;
    // The coder's header: version 1.0, the picture's and its one tile's size, 14 bits, four planes
    // of a 2 x 2 filter, no wavelet levels, then the size of the headers in the media data.
    std::vector<uint8_t> coder(40, 0);
    fuzz_put_be(coder, 4, 0x100, 2);
    fuzz_put_be(coder, 8, w, 4);
    fuzz_put_be(coder, 12, h, 4);
    fuzz_put_be(coder, 16, w, 4);
    fuzz_put_be(coder, 20, h, 4);
    coder[24] = 14;
    coder[25] = 4 << 4;
    fuzz_put_be(coder, 28, header_bytes, 4);
    std::vector<uint8_t> raw_entry(82, 0);
    raw_entry = join({raw_entry, box("CMP1", coder)});
    std::vector<uint8_t> descriptions(8, 0);
    fuzz_put_be(descriptions, 4, 1, 4);
    descriptions = join({descriptions, box("CRAW", raw_entry)});
    std::vector<uint8_t> sizes(12, 0), places(16, 0), handler(24, 0);
    fuzz_put_be(sizes, 4, header_bytes + 4 * plane_bytes, 4);
    memcpy(handler.data() + 8, "vide", 4);

    // The media data: a tile header, and for each plane its header and its one subband's.
    std::vector<uint8_t> media(header_bytes, 0);
    fuzz_put_be(media, 0, 0xFF01, 2);
    fuzz_put_be(media, 2, 8, 2);
    fuzz_put_be(media, 4, 4 * plane_bytes, 4);
    for (uint32_t p = 0; p < 4; p++) {
        const size_t at = 12 + 24 * p;
        fuzz_put_be(media, at, 0xFF02, 2);
        fuzz_put_be(media, at + 2, 8, 2);
        fuzz_put_be(media, at + 4, plane_bytes, 4);
        media[at + 8] = (uint8_t)(p << 4);
        fuzz_put_be(media, at + 12, 0xFF03, 2);
        fuzz_put_be(media, at + 14, 8, 2);
        fuzz_put_be(media, at + 16, plane_bytes, 4);
    }
    media = join({media, noise(0xc3, 4 * plane_bytes)});

    std::vector<uint8_t> type = {'c', 'r', 'x', ' ', 0, 0, 0, 1, 'c', 'r', 'x', ' ', 'i', 's', 'o', 'm'};
    std::vector<uint8_t> head = box("ftyp", type);
    std::vector<uint8_t> movie;
    for (int pass = 0; pass < 2; pass++) {
        // The media data's place is known once the movie box's size is: the same size both times.
        fuzz_put_be(places, 8, 0, 4);
        fuzz_put_be(places, 12, (uint32_t)(head.size() + movie.size() + 8), 4);
        std::vector<uint8_t> table = join({box("stsd", descriptions), box("stsz", sizes), box("co64", places)});
        movie = box("moov", box("trak", box("mdia", join({box("hdlr", handler), box("minf", box("stbl", table))}))));
    }
    return join({head, movie, box("mdat", media)});
}

void add_container_forms(std::vector<fuzz_seed> &s)
{
    const uint32_t w = form_width, h = form_height, px = w * h;

    // A heap of records (type, length, offset) whose table's place ends the file, the picture at the
    // heap's start.
    {
        const uint32_t heap = 26, data = px * 10 / 8 + px / 4 + 514;
        std::vector<uint8_t> b(heap + data + 96 + 4, 0);
        put_text(b, 0, "II");
        fuzz_put_le(b, 2, heap, 4);
        put_text(b, 6, "HEAPCCDR");
        std::vector<uint8_t> pixels = noise(0x1c1ff, data);
        memcpy(b.data() + heap, pixels.data(), data);
        size_t names = heap + data, table = names + 40;
        put_text(b, names, "Canon");
        put_text(b, names + 6, "Testbed 5");
        fuzz_put_le(b, table, 3, 2);
        const uint32_t rec[3][3] = {
            {0x080a, 32, (uint32_t)(names - heap)}, {0x1810, 16, (uint32_t)(table + 32 - heap)}, {0x2005, data, 0}};
        for (int i = 0; i < 3; i++) {
            fuzz_put_le(b, table + 2 + 10 * i, rec[i][0], 2);
            fuzz_put_le(b, table + 2 + 10 * i + 2, rec[i][1], 4);
            fuzz_put_le(b, table + 2 + 10 * i + 6, rec[i][2], 4);
        }
        fuzz_put_le(b, table + 32, w, 4);
        fuzz_put_le(b, table + 36, h, 4);
        fuzz_put_le(b, table + 40, 0x3f800000, 4); // square pixels (the float 1)
        fuzz_put_le(b, b.size() - 4, (uint32_t)(table - heap), 4);
        s.push_back({"ciff-container.raw", b, FUZZ_FIELDS_TABLE});
    }

    // A 46-byte header (big-endian sizes) before 10-bit samples packed four in five bytes.
    {
        std::vector<uint8_t> b(64 + (w * 5 + 3) / 4 * h, 0);
        b[0] = 0, b[1] = 1, b[2] = 0, b[3] = 1, b[4] = 0, b[5] = '@';
        put_text(b, 6, "Kaldris");
        put_text(b, 14, "Testbed");
        fuzz_put_be(b, 38, 64, 2);
        fuzz_put_be(b, 42, w, 2);
        fuzz_put_be(b, 44, h, 2);
        std::vector<uint8_t> pixels = pack_msb(levels(w, h, 10), 10);
        memcpy(b.data() + 64, pixels.data(), std::min(pixels.size(), b.size() - 64));
        s.push_back({"header-packed-10.raw", b});
    }

    // A magic word, then at 300 the data's place, its size and the picture's: 8-bit samples.
    {
        std::vector<uint8_t> b(512 + px, 0);
        put_text(b, 0, "NOKIARAW");
        fuzz_put_le(b, 300, 512, 4);
        fuzz_put_le(b, 304, px, 4);
        fuzz_put_le(b, 308, w, 2);
        fuzz_put_le(b, 310, h, 2);
        std::vector<uint8_t> pixels = noise(8, px);
        memcpy(b.data() + 512, pixels.data(), px);
        s.push_back({"header-eight-bit.raw", b});
    }

    // A 4096-byte header with the picture's size, then 12-bit samples packed little-end first.
    {
        std::vector<uint8_t> b(4096 + px * 3 / 2, 0);
        put_text(b, 0, "ARRI");
        fuzz_put_le(b, 20, w, 4);
        fuzz_put_le(b, 24, h, 4);
        put_text(b, 668, "Testbed");
        std::vector<uint8_t> pixels = noise(12, px * 3 / 2);
        memcpy(b.data() + 4096, pixels.data(), pixels.size());
        s.push_back({"header-packed-12-lsb.raw", b});
    }

    // Four bytes of magic, then compressed rows: gradient coded, and adaptive Huffman coded.
    {
        std::vector<uint8_t> b = noise(100, 8192);
        memcpy(b.data(), "qktk", 5);
        s.push_back({"magic-gradient-coded.raw", b});
        b = noise(150, 8192);
        memcpy(b.data(), "qktn", 5);
        s.push_back({"magic-adaptive-huffman.raw", b});
    }

    // A file header, a picture header, a setup block and an image offset table, then 8-bit samples.
    {
        const uint32_t head = 44, setup = 100, offsets = 1700, data = 2048;
        std::vector<uint8_t> b(data + px, 0);
        put_text(b, 0, "CI");
        fuzz_put_le(b, 2, head, 2);
        fuzz_put_le(b, 4, 2, 2);
        fuzz_put_le(b, 20, 1, 4);
        fuzz_put_le(b, 24, head, 4);
        fuzz_put_le(b, 28, setup, 4);
        fuzz_put_le(b, 32, offsets, 4);
        fuzz_put_le(b, head + 4, w, 4);
        fuzz_put_le(b, head + 8, h, 4);
        fuzz_put_le(b, head + 12, 1, 2);
        fuzz_put_le(b, head + 14, 8, 2);
        fuzz_put_le(b, setup + 792 + 4 + 12, 3, 4);                  // the colour filter's kind
        fuzz_put_le(b, setup + 792 + 4 + 12 + 4 + 72 + 4 + 8, 8, 4); // the white level's bits
        fuzz_put_le(b, offsets, data - 8, 4);
        std::vector<uint8_t> pixels = noise(0xc1, px);
        memcpy(b.data() + data, pixels.data(), px);
        s.push_back({"ci-container.raw", b});
    }

    // A directory of named blocks (meta data, the picture) and 16-bit samples.
    {
        const uint32_t dir = 16, meta = 64, data = 256;
        std::vector<uint8_t> b(data + px * 2, 0);
        put_text(b, 0, "PWAD");
        fuzz_put_le(b, 4, 2, 4);
        fuzz_put_le(b, 8, dir, 4);
        fuzz_put_le(b, dir, meta, 4);
        put_text(b, dir + 8, "META");
        fuzz_put_le(b, dir + 16, data, 4);
        put_text(b, dir + 24, "RAW0");
        put_text(b, meta + 20, "Kaldris Testbed");
        fuzz_put_le(b, meta + 84, w, 2);
        fuzz_put_le(b, meta + 86, h, 2);
        std::vector<uint8_t> pixels = little16(levels(w, h, 14));
        memcpy(b.data() + data, pixels.data(), pixels.size());
        s.push_back({"pwad-container.raw", b});
    }

    // Blocks of tag and length: the picture's size, then an embedded TIFF; the samples follow.
    {
        const uint32_t blocks = 8 + 8 + 24, data = 256;
        std::vector<uint8_t> b(data + px * 3 / 2, 0);
        b[1] = 'M', b[2] = 'R', b[3] = 'M';
        fuzz_put_be(b, 4, data - 8, 4);
        b[8] = 0, b[9] = 'P', b[10] = 'R', b[11] = 'D';
        fuzz_put_be(b, 12, 24, 4);
        fuzz_put_be(b, 16 + 8, h, 2);
        fuzz_put_be(b, 16 + 10, w, 2);
        fuzz_put_be(b, 16 + 12, h, 2);
        fuzz_put_be(b, 16 + 14, w, 2);
        fuzz_put_be(b, 16 + 17, 12, 1);
        fuzz_put_be(b, 16 + 18, 0x59, 1); // packed
        b[blocks] = 0, b[blocks + 1] = 'T', b[blocks + 2] = 'T', b[blocks + 3] = 'W';
        fuzz_put_be(b, blocks + 4, data - 8 - blocks - 8, 4);
        const uint32_t tiff = blocks + 8;
        put_text(b, tiff, "MM");
        fuzz_put_be(b, tiff + 2, 42, 2);
        fuzz_put_be(b, tiff + 4, 8, 4);
        fuzz_put_be(b, tiff + 8, 2, 2);
        const char make[] = "Minolta", model[] = "DYNAX 5D";
        fuzz_put_be(b, tiff + 10, 271, 2), fuzz_put_be(b, tiff + 12, 2, 2), fuzz_put_be(b, tiff + 14, sizeof make, 4);
        fuzz_put_be(b, tiff + 18, 40, 4);
        fuzz_put_be(b, tiff + 22, 272, 2), fuzz_put_be(b, tiff + 24, 2, 2), fuzz_put_be(b, tiff + 26, sizeof model, 4);
        fuzz_put_be(b, tiff + 30, 56, 4);
        put_text(b, tiff + 40, make);
        put_text(b, tiff + 56, model);
        std::vector<uint8_t> pixels = pack_msb(levels(w, h, 12), 12);
        memcpy(b.data() + data, pixels.data(), pixels.size());
        s.push_back({"mrm-container.raw", b, FUZZ_FIELDS_TIFF}); // its embedded TIFF
    }

    // Text lines of name=value ending in EOHD, then 10-bit samples.
    {
        std::string text = "DSC-Image\r\nHDR=256\r\nX  =" + std::to_string(w) + "\r\nY  =" + std::to_string(h) +
                           "\r\nTX =8\r\nTY =8\r\nEOHD\r\n";
        std::vector<uint8_t> b(256 + 8 * 8 * 2 + px * 10 / 8 + 64, 0);
        memcpy(b.data(), text.data(), text.size());
        std::vector<uint8_t> pixels = noise(10, px * 10 / 8);
        memcpy(b.data() + 256 + 128, pixels.data(), pixels.size());
        s.push_back({"text-header-10.raw", b});
    }

    // No magic: the file's own size at byte 3, the version before it, then segments of codes.
    for (int ver : {6, 9}) {
        std::vector<uint8_t> b = noise(ver, 8192);
        b[0] = b[1] = 0;
        b[2] = (uint8_t)ver;
        size_t at = ver == 6 ? 8 : 3;
        fuzz_put_le(b, at, (uint32_t)b.size(), 4);
        at += 4;
        if (ver > 6)
            fuzz_put_le(b, at, 128, 4), at += 4;
        fuzz_put_le(b, at, h, 2);
        fuzz_put_le(b, at + 2, w, 2);
        s.push_back({ver == 6 ? "size-header-segments-6.raw" : "size-header-segments-9.raw", b});
    }

    // A directory of 16-byte entries (tag, type, length, value) after "IIII" and "Raw", or after
    // "MMMM" with every field most significant byte first.
    const struct {
        uint32_t format;
        bool big_endian;
        const char *name;
    } backs[] = {{1, false, "iiii-container-plain.raw"},
                 {3, false, "iiii-container-coded.raw"},
                 {1, true, "mmmm-container-plain.raw"}};
    for (const auto &k : backs) {
        const uint32_t dir = 16, data = 256;
        const bool be = k.big_endian;
        std::vector<uint8_t> b(data + px * 2, 0);
        put_text(b, 0, be ? "MMMM" : "IIII");
        fuzz_put(b, 4, 0x52617700, 4, be); // "Raw" in the top three bytes
        fuzz_put(b, 8, dir, 4, be);
        const uint32_t tags[][2] = {{0x108, w}, {0x109, h}, {0x10e, k.format}, {0x10f, data}};
        fuzz_put(b, dir, 4, 4, be);
        for (int i = 0; i < 4; i++) {
            fuzz_put(b, dir + 8 + 16 * i, tags[i][0], 4, be);
            fuzz_put(b, dir + 8 + 16 * i + 4, 4, 4, be);
            fuzz_put(b, dir + 8 + 16 * i + 8, 4, 4, be);
            fuzz_put(b, dir + 8 + 16 * i + 12, tags[i][1], 4, be);
        }
        std::vector<uint8_t> pixels = noise(k.format, px * 2);
        memcpy(b.data() + data, pixels.data(), pixels.size());
        s.push_back({k.name, b, FUZZ_FIELDS_TABLE});
    }

    // Boxes of size and name (a file type, then the movie's track, its sample description with the
    // coder's header, the sample's size and place), then the media data: tile, plane and subband
    // headers before the four planes' wavelet-coded bits.
    s.push_back({"box-container-wavelet.raw", box_container(), FUZZ_FIELDS_TABLE});

    // Known by its size alone: a sensor dump of 256 x 244 bytes.
    s.push_back({"size-only-eight-bit.raw", noise(62464, 62464)});
}

} // namespace

void fuzz_put_le(std::vector<uint8_t> &b, size_t at, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; i++)
        b[at + i] = (uint8_t)(v >> (8 * i));
}

void fuzz_put_be(std::vector<uint8_t> &b, size_t at, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; i++)
        b[at + i] = (uint8_t)(v >> (8 * (bytes - 1 - i)));
}

std::vector<fuzz_seed> fuzz_form_seeds()
{
    std::vector<fuzz_seed> s;
    add_tiff_forms(s);
    for (fuzz_seed &f : s)
        f.fields = FUZZ_FIELDS_TIFF;
    add_container_forms(s);
    return s;
}
