// Test DNG writer: the TIFF structure byte by byte (little-endian), the built-in pattern, damaged
// files, one-directory TIFF files, and a minimal file of another maker's TIFF-based kind.
#include "dng_writer.h"
#include "dng_codecs.h"
#include "dng_ljpeg.h"
#include "test_util.h"

#include <math.h>
#include <string.h>
#include <algorithm>

// TIFF field types.
enum { T_BYTE = 1, T_ASCII = 2, T_SHORT = 3, T_LONG = 4, T_RATIONAL = 5, T_UNDEFINED = 7, T_SRATIONAL = 10 };

static void put16(uint8_t *p, uint16_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}

static void put32(uint8_t *p, uint32_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
    p[2] = (uint8_t)(v >> 16);
    p[3] = (uint8_t)(v >> 24);
}

static void append16(std::vector<uint8_t> &b, uint16_t v)
{
    b.push_back((uint8_t)v);
    b.push_back((uint8_t)(v >> 8));
}

static void append32(std::vector<uint8_t> &b, uint32_t v)
{
    append16(b, (uint16_t)v);
    append16(b, (uint16_t)(v >> 16));
}

dng_entry dng_entry_shorts(uint16_t tag, std::initializer_list<uint16_t> vals)
{
    dng_entry e{tag, T_SHORT, (uint32_t)vals.size(), {}};
    for (uint16_t v : vals)
        append16(e.value, v);
    return e;
}

static dng_entry entry_longs(uint16_t tag, const std::vector<uint32_t> &vals)
{
    dng_entry e{tag, T_LONG, (uint32_t)vals.size(), {}};
    for (uint32_t v : vals)
        append32(e.value, v);
    return e;
}

dng_entry dng_entry_long(uint16_t tag, uint32_t v)
{
    return entry_longs(tag, {v});
}

static dng_entry entry_bytes(uint16_t tag, std::initializer_list<uint8_t> vals)
{
    return dng_entry{tag, T_BYTE, (uint32_t)vals.size(), std::vector<uint8_t>(vals)};
}

dng_entry dng_entry_ascii(uint16_t tag, const std::string &s)
{
    dng_entry e{tag, T_ASCII, (uint32_t)s.size() + 1, std::vector<uint8_t>(s.begin(), s.end())};
    e.value.push_back(0);
    return e;
}

static dng_entry entry_rational(uint16_t tag, uint32_t num, uint32_t den)
{
    dng_entry e{tag, T_RATIONAL, 1, {}};
    append32(e.value, num);
    append32(e.value, den);
    return e;
}

// Real values as (s)rationals over 10000: four decimals are all a test ever compares.
static dng_entry entry_reals(uint16_t tag, bool is_signed, const double *vals, uint32_t n)
{
    dng_entry e{tag, (uint16_t)(is_signed ? T_SRATIONAL : T_RATIONAL), n, {}};
    for (uint32_t i = 0; i < n; ++i) {
        double v = is_signed ? vals[i] : std::max(vals[i], 0.0);
        append32(e.value, (uint32_t)(int32_t)lround(v * 10000.0));
        append32(e.value, 10000);
    }
    return e;
}

// Bytes an IFD of these entries takes with its out-of-line values (each kept at an even offset).
static uint32_t ifd_block_size(const std::vector<dng_entry> &entries)
{
    uint32_t size = 2 + 12 * (uint32_t)entries.size() + 4;
    for (const dng_entry &e : entries)
        if (e.value.size() > 4)
            size += (uint32_t)(e.value.size() + 1) & ~1u;
    return size;
}

// Writes the IFD at out + at (entries sorted by tag, as TIFF requires) with a zero next-IFD link.
static void ifd_write(std::vector<dng_entry> &entries, uint8_t *out, uint32_t at)
{
    std::sort(entries.begin(), entries.end(), [](const dng_entry &a, const dng_entry &b) { return a.tag < b.tag; });
    uint8_t *p = out + at;
    uint32_t extra = at + 2 + 12 * (uint32_t)entries.size() + 4;
    put16(p, (uint16_t)entries.size());
    p += 2;
    for (const dng_entry &e : entries) {
        put16(p, e.tag);
        put16(p + 2, e.type);
        put32(p + 4, e.count);
        if (e.value.size() <= 4) {
            memset(p + 8, 0, 4);
            memcpy(p + 8, e.value.data(), e.value.size());
        } else {
            put32(p + 8, extra);
            memcpy(out + extra, e.value.data(), e.value.size());
            extra += (uint32_t)(e.value.size() + 1) & ~1u;
        }
        p += 12;
    }
    put32(p, 0);
}

static dng_entry *entry_find(std::vector<dng_entry> &entries, uint16_t tag)
{
    for (dng_entry &e : entries)
        if (e.tag == tag)
            return &e;
    return nullptr;
}

dng_options dng_options_default()
{
    dng_options o;
    o.width = 600;
    o.height = 400;
    o.orientation = 1;
    o.monochrome = false;
    o.linear_rgb = false;
    o.compression = DNG_UNCOMPRESSED;
    o.float_bits = 32;
    o.predictor = 3;
    o.tile_width = 256;
    o.tile_length = 256;
    o.jpeg_quality = 95;
    o.black_level = 0;
    o.white_level = 65535;
    o.make = "Kaldris";
    o.model = "Testbed 1";
    o.date_time = "2024:05:17 14:32:08";
    o.artist = "Test Writer";
    o.iso = 200;
    o.exposure_num = 1;
    o.exposure_den = 125;
    o.fnumber_num = 56;
    o.fnumber_den = 10;
    static const double cm[9] = {0.7034, -0.0804, -0.1014, -0.4420, 1.1564, 0.3170, -0.0683, 0.1572, 0.6150};
    memcpy(o.color_matrix, cm, sizeof(cm));
    o.as_shot_neutral[0] = 0.5;
    o.as_shot_neutral[1] = 1.0;
    o.as_shot_neutral[2] = 0.65;
    o.samples = nullptr;
    o.fill = nullptr;
    o.fill_user = nullptr;
    o.cfa_pattern = nullptr;
    o.cfa_pattern_count = 0;
    o.opcode_list = nullptr;
    o.opcode_list_bytes = 0;
    o.active_area = nullptr;
    o.default_scale[0] = o.default_scale[1] = 0;
    o.frame_width = o.frame_height = 0;
    return o;
}

int dng_cfa_color(uint32_t x, uint32_t y)
{
    return (int)((x & 1) + (y & 1));
}

// 0..1 triangle wave over a period of n steps, at step t (0 <= t < n).
static inline float tri_wave(uint32_t t, uint32_t n)
{
    float f = (float)t * (2.0f / (float)n) - 1.0f;
    return f < 0 ? -f : f;
}

// Small deterministic per-pixel grain in -1..1.
static inline float grain(uint32_t x, uint32_t y)
{
    uint32_t h = x * 0x9E3779B1u ^ (y + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0xC2B2AE3Du;
    h ^= h >> 13;
    return (float)(h & 0xFFFF) * (2.0f / 65535.0f) - 1.0f;
}

// The built-in scene: a sky and ground split by a horizon, side fall-off, a bright disc, a dark
// block with a window grid, textured ground and a little grain. What depends on the row alone is
// worked out once per row, so a 24-megapixel file costs only cheap arithmetic per pixel.
enum { GROUND_PERIOD = 37 };

struct pattern_row {
    const dng_options *opt;
    uint32_t y;
    float inv_w;        // turns x into 0..1 across the image
    float base[3];      // sky or ground colour of this row
    float tex_row;      // the ground texture's row factor (0 in the sky)
    uint32_t tex_phase; // where the ground texture starts at x = 0; it slants by a pixel every 3 rows
    float disc_cx, disc_r2, disc_dy2;
    uint32_t block_x0, block_x1; // the block's columns [x0, x1), empty where the row misses it
    bool window_row;
};

static void pattern_row_init(const dng_options &opt, uint32_t y, pattern_row *r)
{
    const uint32_t w = opt.width, h = opt.height;
    r->opt = &opt;
    r->y = y;
    r->inv_w = w > 1 ? 1.0f / (float)(w - 1) : 0.0f;
    float v = h > 1 ? (float)y / (float)(h - 1) : 0.5f;
    if (v < 0.45f) {
        r->base[0] = 0.30f + 0.35f * v;
        r->base[1] = 0.45f + 0.30f * v;
        r->base[2] = 0.80f - 0.10f * v;
        r->tex_row = 0;
    } else {
        r->base[0] = 0.50f - 0.25f * (v - 0.45f);
        r->base[1] = 0.40f - 0.15f * (v - 0.45f);
        r->base[2] = 0.18f + 0.05f * (v - 0.45f);
        r->tex_row = 0.08f * tri_wave(y % 23, 23);
    }
    r->tex_phase = (y / 3) % GROUND_PERIOD;
    float m = (float)std::min(w, h), dy = (float)y - 0.28f * (float)h, rad = 0.09f * m;
    r->disc_cx = 0.72f * (float)w;
    r->disc_r2 = rad * rad;
    r->disc_dy2 = dy * dy;
    bool block = v > 0.30f && v < 0.78f;
    r->block_x0 = block ? (uint32_t)(0.12f * (float)w) + 1 : 0;
    r->block_x1 = block ? (uint32_t)ceilf(0.30f * (float)w) : 0;
    r->window_row = (y % 16) > 8;
}

// Raw sample of colour c (ignored when monochrome) at column x of the row; phase is the ground
// texture's step there, (x + y / 3) % GROUND_PERIOD.
static inline uint16_t pattern_at(const pattern_row &r, uint32_t x, uint32_t phase, int c)
{
    const dng_options &opt = *r.opt;
    float u = (float)x * r.inv_w;
    float t = r.tex_row * tri_wave(phase, GROUND_PERIOD);
    float rgb[3] = {r.base[0] + t, r.base[1] + t, r.base[2] + 0.5f * t};
    float side = 1.0f - 1.4f * (u - 0.5f) * (u - 0.5f);
    float dx = (float)x - r.disc_cx;
    if (dx * dx + r.disc_dy2 < r.disc_r2) {
        rgb[0] = 0.95f;
        rgb[1] = 0.70f;
        rgb[2] = 0.25f;
        side = 1.0f;
    } else if (x >= r.block_x0 && x < r.block_x1) {
        bool window = r.window_row && (x % 12) > 5;
        rgb[0] = window ? 0.75f : 0.10f;
        rgb[1] = window ? 0.72f : 0.11f;
        rgb[2] = window ? 0.55f : 0.13f;
    }
    float s;
    if (opt.monochrome) {
        s = (0.30f * rgb[0] + 0.59f * rgb[1] + 0.11f * rgb[2]) * side;
    } else {
        // The sensor sees a grey at the as-shot neutral, so a scene white lands at that raw balance.
        s = rgb[c] * side * (float)opt.as_shot_neutral[c];
    }
    s += 0.012f * grain(x, r.y);
    s = std::min(std::max(s, 0.0f), 1.0f);
    float black = (float)opt.black_level, range = std::max((float)opt.white_level - black, 0.0f);
    return (uint16_t)(black + s * range + 0.5f);
}

uint16_t dng_pattern_sample(const dng_options &opt, uint32_t x, uint32_t y)
{
    pattern_row r;
    pattern_row_init(opt, y, &r);
    return pattern_at(r, x, (x + y / 3) % GROUND_PERIOD, opt.linear_rgb ? 0 : dng_cfa_color(x, y));
}

static uint32_t samples_per_pixel(const dng_options &opt)
{
    return opt.linear_rgb ? 3 : 1;
}

void dng_row_samples(const dng_options &opt, uint32_t y, uint16_t *out)
{
    const uint32_t w = opt.width, spp = samples_per_pixel(opt);
    if (opt.samples) {
        memcpy(out, opt.samples + (size_t)y * w * spp, (size_t)w * spp * 2);
        return;
    }
    pattern_row r;
    pattern_row_init(opt, y, &r);
    uint32_t phase = r.tex_phase;
    for (uint32_t x = 0; x < w; ++x) {
        for (uint32_t c = 0; c < spp; ++c) {
            int color = opt.monochrome ? 0 : opt.linear_rgb ? (int)c : dng_cfa_color(x, y);
            *out++ = opt.fill ? opt.fill(opt.fill_user, x, y, color) : pattern_at(r, x, phase, color);
        }
        if (++phase == GROUND_PERIOD)
            phase = 0;
    }
}

uint8_t dng_srgb_encode(uint16_t v)
{
    double s = v / 65535.0;
    s = s <= 0.0031308 ? 12.92 * s : 1.055 * pow(s, 1 / 2.4) - 0.055;
    return (uint8_t)lround(std::min(std::max(s, 0.0), 1.0) * 255.0);
}

// Neighbour distance of a floating-point predictor in pixels, or 0 for one the writer does not make.
static uint32_t predictor_pixels(uint16_t predictor)
{
    return predictor == 3 ? 1 : predictor == 34894 ? 2 : predictor == 34895 ? 4 : 0;
}

// Tiles across times tiles down.
static uint64_t tile_count(const dng_options &opt)
{
    return (uint64_t)((opt.width + opt.tile_width - 1) / opt.tile_width) *
           ((opt.height + opt.tile_length - 1) / opt.tile_length);
}

static bool options_usable(const dng_options &opt)
{
    if (opt.width < 1 || opt.height < 1 || !opt.make || !opt.model || !opt.date_time || !opt.artist)
        return false;
    if (opt.monochrome && opt.linear_rgb)
        return false;
    if (opt.compression == DNG_LOSSLESS_JPEG) {
        // Two interleaved components of half a row each; any even size a decoder takes.
        if (opt.linear_rgb || opt.tile_width < 2 || opt.tile_length < 1 || opt.tile_width % 2)
            return false;
    } else if (opt.compression != DNG_UNCOMPRESSED) {
        if (opt.tile_width < 16 || opt.tile_length < 16 || opt.tile_width % 16 || opt.tile_length % 16)
            return false;
    }
    if (opt.compression != DNG_UNCOMPRESSED) {
        uint64_t tiles = tile_count(opt);
        if (tiles == 1 || tiles == 4)
            return false;
    }
    if (opt.compression == DNG_DEFLATE &&
        ((opt.float_bits != 16 && opt.float_bits != 24 && opt.float_bits != 32) || !predictor_pixels(opt.predictor)))
        return false;
    if (opt.compression == DNG_LOSSY && (!opt.linear_rgb || opt.jpeg_quality < 1 || opt.jpeg_quality > 100))
        return false;
    // Offsets and byte counts must fit the 32-bit TIFF fields, with room for the tags; the
    // uncompressed size bounds the others.
    return (uint64_t)opt.width * opt.height * samples_per_pixel(opt) * 4 < 0xFFFF0000ull;
}

// The tiles of the picture, left to right and top to bottom, each encoded on its own, or the first
// `most` of them. Pixels past the picture's right and bottom edges repeat its last column and row.
static std::vector<std::vector<uint8_t>> build_tiles(const dng_options &opt, size_t most = SIZE_MAX)
{
    const uint32_t w = opt.width, h = opt.height, tw = opt.tile_width, tl = opt.tile_length;
    const uint32_t spp = samples_per_pixel(opt);
    std::vector<std::vector<uint8_t>> tiles;
    std::vector<uint16_t> band((size_t)tl * w * spp), tile((size_t)tl * tw * spp);
    std::vector<uint8_t> rgb;
    for (uint32_t y0 = 0; y0 < h; y0 += tl) {
        for (uint32_t r = 0; r < tl; ++r)
            dng_row_samples(opt, std::min(y0 + r, h - 1), band.data() + (size_t)r * w * spp);
        for (uint32_t x0 = 0; x0 < w; x0 += tw) {
            for (uint32_t r = 0; r < tl; ++r)
                for (uint32_t x = 0; x < tw; ++x)
                    memcpy(&tile[((size_t)r * tw + x) * spp], &band[((size_t)r * w + std::min(x0 + x, w - 1)) * spp],
                           spp * 2);
            // The coded part: the whole tile, or its top left frame_width x frame_height pixels
            // packed as a picture of their own.
            uint32_t fw = tw, fl = tl;
            if (opt.frame_width && opt.frame_height) {
                fw = std::min(opt.frame_width, tw);
                fl = std::min(opt.frame_height, tl);
                for (uint32_t r = 0; r < fl; ++r)
                    memmove(&tile[(size_t)r * fw * spp], &tile[(size_t)r * tw * spp], (size_t)fw * spp * 2);
            }
            if (opt.compression == DNG_LOSSLESS_JPEG) {
                tiles.push_back(dng_ljpeg_encode(tile.data(), fw, fl, fw));
            } else if (opt.compression == DNG_LOSSY) {
                const size_t n = (size_t)fw * fl * spp;
                rgb.resize(n);
                for (size_t i = 0; i < n; ++i)
                    rgb[i] = dng_srgb_encode(tile[i]);
                tiles.push_back(dng_tile_jpeg(rgb.data(), fw, fl, opt.jpeg_quality));
            } else {
                tiles.push_back(dng_tile_deflate(tile.data(), fw, fl, spp, opt.float_bits, opt.predictor));
            }
            if (tiles.back().empty())
                return {};
            if (tiles.size() == most)
                return tiles;
        }
    }
    return tiles;
}

// Bytes a tile takes in the file: tiles start at even offsets, and the last ends with the file.
static size_t tile_span(const std::vector<std::vector<uint8_t>> &tiles, size_t i)
{
    return i + 1 < tiles.size() ? (tiles[i].size() + 1) & ~(size_t)1 : tiles[i].size();
}

// The file of opt; with one_tile set, its tile tables hold an entry for every tile of the picture, each
// naming the first tile, which alone is stored.
static std::vector<uint8_t> dng_build_layout(const dng_options &opt, std::vector<size_t> *pieces, bool one_tile = false)
{
    std::vector<uint8_t> file;
    if (!options_usable(opt))
        return file;
    const uint32_t w = opt.width, h = opt.height, spp = samples_per_pixel(opt);
    const bool tiled = opt.compression != DNG_UNCOMPRESSED;
    std::vector<std::vector<uint8_t>> tiles;
    uint64_t data_bytes = (uint64_t)w * h * spp * 2;
    if (tiled) {
        tiles = build_tiles(opt, one_tile ? 1 : SIZE_MAX);
        if (tiles.empty())
            return file;
        data_bytes = 0;
        for (size_t i = 0; i < tiles.size(); ++i)
            data_bytes += tile_span(tiles, i);
        if (data_bytes >= 0xFFFF0000ull)
            return file;
    }

    std::vector<dng_entry> exif;
    exif.push_back(entry_rational(33434, opt.exposure_num, opt.exposure_den)); // ExposureTime
    exif.push_back(entry_rational(33437, opt.fnumber_num, opt.fnumber_den));   // FNumber
    exif.push_back(dng_entry_shorts(34855, {opt.iso}));                        // ISOSpeedRatings
    exif.push_back(entry_bytes(36864, {'0', '2', '3', '0'}));                  // ExifVersion
    exif.push_back(dng_entry_ascii(36867, opt.date_time));                     // DateTimeOriginal

    const uint16_t bits = opt.compression == DNG_LOSSY ? 8 : opt.compression == DNG_DEFLATE ? opt.float_bits : 16;
    const uint16_t compression = opt.compression == DNG_LOSSY           ? 34892
                                 : opt.compression == DNG_DEFLATE       ? 8
                                 : opt.compression == DNG_LOSSLESS_JPEG ? 7
                                                                        : 1;
    std::vector<dng_entry> ifd0;
    ifd0.push_back(dng_entry_long(254, 0)); // NewSubFileType: the main image
    ifd0.push_back(dng_entry_long(256, w));
    ifd0.push_back(dng_entry_long(257, h));
    ifd0.push_back(spp == 3 ? dng_entry_shorts(258, {bits, bits, bits})
                            : dng_entry_shorts(258, {bits})); // BitsPerSample
    ifd0.push_back(dng_entry_shorts(259, {compression}));
    const uint16_t photometric = opt.monochrome || opt.linear_rgb ? 34892 : 32803; // LinearRaw / CFA
    ifd0.push_back(dng_entry_shorts(262, {photometric}));
    ifd0.push_back(dng_entry_ascii(271, opt.make));
    ifd0.push_back(dng_entry_ascii(272, opt.model));
    ifd0.push_back(dng_entry_shorts(274, {opt.orientation}));
    ifd0.push_back(dng_entry_shorts(277, {(uint16_t)spp})); // SamplesPerPixel
    ifd0.push_back(dng_entry_shorts(284, {1}));             // PlanarConfiguration: chunky
    if (tiled) {
        // Offsets and byte counts are set once the layout is known.
        std::vector<uint32_t> counts;
        for (const std::vector<uint8_t> &t : tiles)
            counts.push_back((uint32_t)t.size());
        if (one_tile)
            counts.resize(tile_count(opt), counts[0]);
        ifd0.push_back(dng_entry_long(322, opt.tile_width));
        ifd0.push_back(dng_entry_long(323, opt.tile_length));
        ifd0.push_back(entry_longs(324, std::vector<uint32_t>(counts.size(), 0)));
        ifd0.push_back(entry_longs(325, counts));
    } else {
        ifd0.push_back(dng_entry_long(273, 0)); // StripOffsets, set once the layout is known
        ifd0.push_back(dng_entry_long(278, h)); // RowsPerStrip
        ifd0.push_back(dng_entry_long(279, (uint32_t)data_bytes));
    }
    if (opt.compression == DNG_DEFLATE) {
        ifd0.push_back(dng_entry_shorts(317, {opt.predictor}));
        ifd0.push_back(spp == 3 ? dng_entry_shorts(339, {3, 3, 3}) : dng_entry_shorts(339, {3})); // SampleFormat: float
    }
    ifd0.push_back(dng_entry_ascii(306, opt.date_time));
    ifd0.push_back(dng_entry_ascii(315, opt.artist));
    ifd0.push_back(dng_entry_long(34665, 0));         // Exif IFD, set once the layout is known
    ifd0.push_back(entry_bytes(50706, {1, 4, 0, 0})); // DNGVersion
    ifd0.push_back(entry_bytes(50707, {1, 1, 0, 0})); // DNGBackwardVersion
    ifd0.push_back(dng_entry_ascii(50708, std::string(opt.make) + " " + opt.model)); // UniqueCameraModel
    ifd0.push_back(dng_entry_shorts(50714, {opt.black_level}));
    ifd0.push_back(dng_entry_shorts(50717, {opt.white_level}));
    ifd0.push_back(dng_entry_shorts(50778, {21})); // CalibrationIlluminant1: D65
    if (opt.monochrome) {
        // One colour plane: a 1x3 matrix and a single neutral value.
        ifd0.push_back(entry_reals(50721, true, opt.color_matrix, 3));
        static const double one = 1.0;
        ifd0.push_back(entry_reals(50728, false, &one, 1));
    } else {
        if (!opt.linear_rgb) {
            ifd0.push_back(dng_entry_shorts(33421, {2, 2})); // CFARepeatPatternDim
            if (opt.cfa_pattern)
                ifd0.push_back(
                    dng_entry{33422, T_BYTE, opt.cfa_pattern_count,
                              std::vector<uint8_t>(opt.cfa_pattern, opt.cfa_pattern + opt.cfa_pattern_count)});
            else
                ifd0.push_back(entry_bytes(33422, {0, 1, 1, 2})); // CFAPattern: RGGB
            ifd0.push_back(entry_bytes(50710, {0, 1, 2}));        // CFAPlaneColor
            ifd0.push_back(dng_entry_shorts(50711, {1}));         // CFALayout: rectangular
        }
        ifd0.push_back(entry_reals(50721, true, opt.color_matrix, 9));
        ifd0.push_back(entry_reals(50728, false, opt.as_shot_neutral, 3));
    }
    if (opt.default_scale[0] > 0 || opt.default_scale[1] > 0)
        ifd0.push_back(entry_reals(50718, false, opt.default_scale, 2));
    if (opt.active_area)
        ifd0.push_back(entry_longs(50829, std::vector<uint32_t>(opt.active_area, opt.active_area + 4)));
    if (opt.opcode_list)
        ifd0.push_back(dng_entry{51009, T_UNDEFINED, opt.opcode_list_bytes,
                                 std::vector<uint8_t>(opt.opcode_list, opt.opcode_list + opt.opcode_list_bytes)});

    const uint32_t ifd0_at = 8;
    const uint32_t exif_at = ifd0_at + ifd_block_size(ifd0);
    const uint32_t data_at = (exif_at + ifd_block_size(exif) + 15) & ~15u;
    std::vector<size_t> starts(1, data_at);
    if (tiled) {
        uint8_t *offsets = entry_find(ifd0, 324)->value.data();
        starts.clear();
        size_t at = data_at;
        for (size_t i = 0; i < tiles.size(); ++i) {
            put32(offsets + 4 * i, (uint32_t)at);
            starts.push_back(at);
            at += tile_span(tiles, i);
        }
        for (size_t i = tiles.size(); one_tile && i < tile_count(opt); ++i)
            put32(offsets + 4 * i, (uint32_t)data_at);
    } else {
        put32(entry_find(ifd0, 273)->value.data(), data_at);
    }
    if (pieces)
        *pieces = starts;
    put32(entry_find(ifd0, 34665)->value.data(), exif_at);

    // The only buffer: the file itself, filled in place.
    file.resize((size_t)data_at + (size_t)data_bytes);
    uint8_t *out = file.data();
    out[0] = 'I';
    out[1] = 'I';
    put16(out + 2, 42);
    put32(out + 4, ifd0_at);
    ifd_write(ifd0, out, ifd0_at);
    ifd_write(exif, out, exif_at);

    uint8_t *px = out + data_at;
    if (tiled) {
        for (size_t i = 0; i < tiles.size(); ++i) {
            memcpy(px, tiles[i].data(), tiles[i].size());
            px += tile_span(tiles, i);
        }
    } else {
        std::vector<uint16_t> row((size_t)w * spp);
        for (uint32_t y = 0; y < h; ++y) {
            dng_row_samples(opt, y, row.data());
            for (uint16_t v : row) {
                put16(px, v);
                px += 2;
            }
        }
    }
    return file;
}

std::vector<uint8_t> dng_build(const dng_options &opt)
{
    return dng_build_layout(opt, nullptr);
}

std::vector<uint8_t> dng_build_one_tile_repeated(const dng_options &opt)
{
    if (opt.compression == DNG_UNCOMPRESSED)
        return {};
    return dng_build_layout(opt, nullptr, true);
}

std::vector<size_t> dng_pixel_data_offsets(const dng_options &opt)
{
    std::vector<size_t> pieces;
    dng_build_layout(opt, &pieces);
    return pieces;
}

bool dng_write_file(const std::wstring &path, const dng_options &opt)
{
    std::vector<uint8_t> file = dng_build(opt);
    return !file.empty() && test_write_file(path, file.data(), file.size());
}

std::vector<uint8_t> dng_truncated(const dng_options &opt, size_t keep)
{
    std::vector<uint8_t> file = dng_build(opt);
    if (keep < file.size())
        file.resize(keep);
    return file;
}

static uint32_t get32(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

// The entry of `tag` in the first directory (12 bytes: tag, type, count, value or where the values
// are); null when there is none.
static uint8_t *first_ifd_entry(std::vector<uint8_t> &file, uint16_t tag)
{
    uint8_t *ifd = file.data() + get32(file.data() + 4);
    uint32_t entries = (uint32_t)ifd[0] | (uint32_t)ifd[1] << 8;
    for (uint32_t i = 0; i < entries; ++i) {
        uint8_t *e = ifd + 2 + 12 * i;
        if (((uint32_t)e[0] | (uint32_t)e[1] << 8) == tag)
            return e;
    }
    return nullptr;
}

std::vector<uint8_t> dng_damaged_lossless(const dng_options &opt)
{
    std::vector<uint8_t> file = dng_build(opt);
    if (file.empty())
        return file;
    uint8_t *compression = first_ifd_entry(file, 259), *strip_entry = first_ifd_entry(file, 273);
    if (!compression || !strip_entry)
        return {};
    put16(compression + 8, 7); // lossless JPEG
    const uint32_t strip = get32(strip_entry + 8);
    const uint32_t half = opt.width / 2;
    // clang-format off
    const uint8_t stream[] = {
        0xFF, 0xD8,                                           // start of image
        0xFF, 0xC4, 0x00, 0x14, 0x00,                         // one table: id 0,
        1,    0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0, // one code of one bit
        0,    0,    0,                                        // (16 counts in all)
        0,                                                    // for difference class 0
        0xFF, 0xC3, 0x00, 0x0E, 16,                           // lossless frame, 16 bits,
        (uint8_t)(opt.height >> 8), (uint8_t)opt.height, (uint8_t)(half >> 8), (uint8_t)half, 2, // rows, columns, two components
        1,    0x11, 0,    2,    0x11, 0,                                                      // both 1x1, table 0
        0xFF, 0xDA, 0x00, 0x0A, 2,    1, 0x00, 2, 0x00, 1, 0, 0, // scan: both, predictor 1
        0xFF, 0xD9,                                              // the data ends at once
    };
    // clang-format on
    if (file.size() < strip || file.size() - strip < sizeof stream)
        return {}; // a picture too small to hold the stream in its strip
    std::fill(file.begin() + strip, file.end(), 0);
    std::copy(stream, stream + sizeof stream, file.begin() + strip);
    return file;
}

std::vector<uint8_t> dng_damaged_tiles(const dng_options &opt, dng_tile_damage damage, uint32_t n)
{
    std::vector<uint8_t> file = dng_build(opt);
    uint8_t *offsets = file.empty() ? nullptr : first_ifd_entry(file, 324);
    uint8_t *counts = offsets ? first_ifd_entry(file, 325) : nullptr;
    if (!counts)
        return {};
    const uint32_t tiles = get32(offsets + 4);
    if (tiles < 2)
        return {}; // one offset is the entry's value, not a table
    uint8_t *offset_table = file.data() + get32(offsets + 8), *count_table = file.data() + get32(counts + 8);
    switch (damage) {
    case DNG_TILE_OFFSETS_SHORT:
        put32(offsets + 4, n);
        break;
    case DNG_TILE_COUNTS_SHORT:
        put32(counts + 4, n);
        break;
    case DNG_TILE_OFFSETS_ZEROED:
        std::fill(offset_table, offset_table + 4 * tiles, 0);
        break;
    case DNG_TILE_OFFSET_OUTSIDE:
        if (n >= tiles)
            return {};
        put32(offset_table + 4 * n, (uint32_t)file.size());
        break;
    case DNG_TILE_COUNT_OUTSIDE:
        if (n >= tiles)
            return {};
        put32(count_table + 4 * n, (uint32_t)(file.size() - get32(offset_table + 4 * n) + 1));
        break;
    case DNG_TILE_STREAM_ENDS:
        if ((opt.compression != DNG_LOSSLESS_JPEG && opt.compression != DNG_LOSSY) || n >= tiles ||
            !dng_jpeg_end_midway(file.data() + get32(offset_table + 4 * n), get32(count_table + 4 * n)))
            return {};
        break;
    case DNG_TILE_POINT_TRANSFORM:
        if (opt.compression != DNG_LOSSLESS_JPEG || n > 15)
            return {};
        for (uint32_t t = 0; t < tiles; ++t) {
            uint8_t *stream = file.data() + get32(offset_table + 4 * t);
            uint8_t *end = stream + get32(count_table + 4 * t);
            static const uint8_t sof[] = {0xFF, 0xC3}, sos[] = {0xFF, 0xDA};
            uint8_t *frame = std::search(stream, end, sof, sof + 2), *scan = std::search(stream, end, sos, sos + 2);
            if (end - frame < 5 || end - scan < 4)
                return {};
            frame[4] = 2; // after the marker and the segment's length: the precision
            // The scan segment's last byte: the successive approximation, its low half the point transform.
            scan[1 + ((size_t)scan[2] << 8 | scan[3])] = (uint8_t)n;
        }
        break;
    case DNG_TILE_SHORT_STREAMS:
        if (opt.compression != DNG_LOSSLESS_JPEG || n == 0 || n > 0xFFFF)
            return {};
        // The frame header's rows field: after FF C3, its length and the sample precision.
        for (uint32_t t = 0; t * opt.tile_width < opt.width; ++t) {
            uint8_t *stream = file.data() + get32(offset_table + 4 * t);
            uint8_t *end = file.data() + file.size();
            static const uint8_t sof[] = {0xFF, 0xC3};
            uint8_t *at = std::search(stream, end, sof, sof + 2);
            if (end - at < 7)
                return {};
            at[5] = (uint8_t)(n >> 8);
            at[6] = (uint8_t)n;
        }
        break;
    }
    return file;
}

// Opcode lists are big-endian whatever the file's byte order.
static void put32_be(std::vector<uint8_t> &b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        b[at + i] = (uint8_t)(v >> (24 - 8 * i));
}

std::vector<uint8_t> dng_opcode_list(uint32_t width, uint32_t height, uint32_t planes, uint32_t count)
{
    std::vector<uint8_t> b(4 + 20);
    put32_be(b, 0, count ? count : planes + 1);
    put32_be(b, 4, 1);      // WarpRectilinear
    put32_be(b, 4 + 8, 1);  // optional: a reader that does not know it skips it
    put32_be(b, 4 + 12, 4); // its parameters' bytes
    for (uint32_t plane = 0; plane < planes; plane++) {
        // Number, version, flags, parameter bytes; the area (top, left, bottom, right), the plane,
        // one plane, pitches of 1, the degree, then the coefficients 0 and 1 as doubles.
        std::vector<uint8_t> op(16 + 36 + 16);
        put32_be(op, 0, 8); // MapPolynomial
        put32_be(op, 12, 36 + 16);
        put32_be(op, 16 + 8, height);
        put32_be(op, 16 + 12, width);
        put32_be(op, 16 + 16, plane);
        for (size_t at : {16 + 20, 16 + 24, 16 + 28, 16 + 32})
            put32_be(op, at, 1);
        put32_be(op, 16 + 36 + 8, 0x3FF00000); // the double 1.0
        b.insert(b.end(), op.begin(), op.end());
    }
    return b;
}

std::vector<uint8_t> dng_random_bytes(uint32_t seed, size_t size, bool tiff_header)
{
    std::vector<uint8_t> b(std::max<size_t>(size, 4096));
    uint32_t s = seed * 2654435761u + 1;
    if (s == 0)
        s = 1; // the one state xorshift never leaves
    for (uint8_t &c : b) {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        c = (uint8_t)(s >> 24);
    }
    if (tiff_header) {
        const uint8_t head[8] = {'I', 'I', 42, 0, 8, 0, 0, 0};
        memcpy(b.data(), head, sizeof(head));
    }
    return b;
}

uint16_t dng_fill_textured(void *, uint32_t x, uint32_t y, int color)
{
    uint32_t h = (x * 2654435761u) ^ (y * 2246822519u) ^ ((uint32_t)color * 3266489917u);
    h ^= h >> 15;
    uint32_t base = ((x / 7 + y / 11) & 1) ? 40000u : 9000u;
    return (uint16_t)(base + (h & 0x1FFF));
}

std::vector<uint8_t> dng_build_tiff(std::vector<dng_entry> entries, const std::vector<uint8_t> &data, uint16_t magic,
                                    uint16_t offset_tag, uint32_t gap, size_t *data_offset)
{
    dng_entry *offset = entry_find(entries, offset_tag);
    if (offset && offset->value.size() != 4)
        return {};
    const uint32_t ifd_at = 8, data_at = (ifd_at + ifd_block_size(entries) + gap + 15) & ~15u;
    if (offset)
        put32(offset->value.data(), data_at);
    if (data_offset)
        *data_offset = data_at;
    std::vector<uint8_t> file((size_t)data_at, 0);
    file.insert(file.end(), data.begin(), data.end());
    file[0] = file[1] = 'I';
    put16(file.data() + 2, magic);
    put32(file.data() + 4, ifd_at);
    ifd_write(entries, file.data(), ifd_at);
    return file;
}

std::vector<uint8_t> dng_build_rw2(uint32_t width, uint32_t height, size_t *data_offset)
{
    if (width == 0 || width % 14 || (uint64_t)width * height % (14 * 1024) || width > 0xFFFF || height > 0xFFFF)
        return {};
    const uint32_t data_bytes = width * height / 14 * 16, preview_bytes = 4096;
    std::vector<dng_entry> ifd0;
    ifd0.push_back(dng_entry{0x0001, T_UNDEFINED, 4, {'0', '4', '7', '0'}}); // raw version: the maker's raw tags follow
    ifd0.push_back(dng_entry_shorts(0x0002, {(uint16_t)width}));             // sensor width
    ifd0.push_back(dng_entry_shorts(0x0003, {(uint16_t)height}));            // sensor height
    ifd0.push_back(dng_entry_shorts(0x000a, {12}));                          // bits per sample
    ifd0.push_back(dng_entry_shorts(0x0017, {200}));                         // ISO
    ifd0.push_back(dng_entry_ascii(271, "Panasonic"));
    ifd0.push_back(dng_entry_ascii(272, "Testbed RW"));
    ifd0.push_back(dng_entry_long(0x0118, 0)); // raw data offset
    return dng_build_tiff(ifd0, std::vector<uint8_t>(data_bytes, 0), 0x55, 0x0118, preview_bytes, data_offset);
}
