// Writes test DNG files: raw images with camera metadata (uncompressed, lossless JPEG, deflate or lossy),
// damaged variants, one-directory TIFF files of other kinds, and a minimal RW2.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <initializer_list>
#include <string>
#include <vector>

// What goes into a generated file. dng_options_default() gives the values every field documents.
//
// The raw image has width * height pixels, rows top-down: one sample per pixel (a 2x2 RGGB colour
// filter array, or a monochrome linear image when monochrome is set), or three (red, green, blue
// of a linear image when linear_rgb is set). Sample values come from, in this order of precedence:
// `samples` (caller's array of width * height * samples-per-pixel values, row by row), `fill`
// (called once per sample), or the built-in pattern (smooth gradients, a few shapes and fine
// texture, deterministic for a given size).
//
// How the samples are stored (`compression`):
// - DNG_UNCOMPRESSED: one strip of 16-bit little-endian integers.
// - DNG_LOSSLESS_JPEG: tiles of lossless JPEG (16 bits, two interleaved components of half a tile
//   row each, predictor 1), as cameras store a colour filter array; one sample per pixel only, any
//   even tile width.
// - DNG_DEFLATE: tiles of floating-point samples (`float_bits` 16, 24 or 32; each integer sample
//   becomes the float of the same value, in 16 bits rounded to the nearest half float, see
//   dng_half_round) with a floating-point predictor (`predictor` 3, 34894 or 34895), each tile
//   compressed by zlib.
// - DNG_LOSSY: tiles of baseline JPEG (8 bits, three components at full resolution, `jpeg_quality`);
//   linear_rgb only. A sample's 8-bit value is its level in the sRGB encoding, which the reader
//   decodes back to 16-bit linear levels (black 0, white 65535).
// Tiled forms use tile_width x tile_length tiles (edge tiles padded by repeating the last column
// and row); a reader takes a file of exactly one or four tiles for another kind of file, so pick
// sizes that give other counts.
enum dng_compression { DNG_UNCOMPRESSED, DNG_LOSSLESS_JPEG, DNG_DEFLATE, DNG_LOSSY };

struct dng_options {
    uint32_t width;       // 600; LibRaw accepts 22..65535 for a DNG
    uint32_t height;      // 400
    uint16_t orientation; // 1 (TIFF Orientation: 1 normal, 3 rotated 180, 6 rotate 90 cw, 8 rotate 90 ccw)
    bool monochrome;      // false: one sample per pixel without a colour filter array
    bool linear_rgb;      // false: three samples per pixel without a colour filter array

    dng_compression compression; // DNG_UNCOMPRESSED
    uint16_t float_bits;         // 32
    uint16_t predictor;          // 3
    uint32_t tile_width;         // 256
    uint32_t tile_length;        // 256
    int jpeg_quality;            // 95
    uint16_t black_level;        // 0
    uint16_t white_level;        // 65535; the built-in pattern stays between black and white

    const char *make;      // "Kaldris"
    const char *model;     // "Testbed 1"
    const char *date_time; // "2024:05:17 14:32:08" (TIFF form "YYYY:MM:DD HH:MM:SS")
    const char *artist;    // "Test Writer"

    uint16_t iso;          // 200
    uint32_t exposure_num; // 1   } ExposureTime in seconds, 1/125
    uint32_t exposure_den; // 125 }
    uint32_t fnumber_num;  // 56  } FNumber, f/5.6
    uint32_t fnumber_den;  // 10  }

    // Camera-to-XYZ matrix (row-major, D65) and the white balance of the shot, both as the DNG
    // tags store them. For a monochrome file only the first row of the matrix is written.
    double color_matrix[9];    // a plausible camera's matrix
    double as_shot_neutral[3]; // 0.5, 1.0, 0.65

    // Caller's sample values, or a callback that gives them (color: 0 red, 1 green, 2 blue; always
    // 0 when monochrome; the sample's own colour when linear_rgb). Both null by default.
    const uint16_t *samples;
    uint16_t (*fill)(void *user, uint32_t x, uint32_t y, int color);
    void *fill_user;

    // CFAPattern (tag 33422) values written in place of RGGB's 0, 1, 1, 2 when set: a damaged
    // file's pattern may hold more values than its 2x2 repeat. Null by default.
    const uint8_t *cfa_pattern;
    uint32_t cfa_pattern_count;

    // OpcodeList2 (tag 51009): `opcode_list_bytes` bytes as stored (a big-endian count of opcodes,
    // then each opcode's number, version, flags, parameter size and parameters), written when set.
    // Null by default.
    const uint8_t *opcode_list;
    uint32_t opcode_list_bytes;

    // ActiveArea (tag 50829): top, left, bottom and right of the part of the raw picture that holds
    // the image, written when set; the rest is the sensor's margin. Null by default.
    const uint32_t *active_area;
    // DefaultScale (tag 50718): how much wider and how much taller than one of the sensor's pixels
    // a pixel of the picture is (a picture whose pixels are twice as tall as wide: 1, 2), written
    // when set. 0, 0 by default.
    double default_scale[2];

    // The part of each tile that its lossless-JPEG, lossy or deflate data codes, from the tile's
    // top left corner: a damaged file's tile whose frame holds fewer pixels than the tile. 0, 0 (the
    // whole tile) by default; an even width for lossless JPEG.
    uint32_t frame_width, frame_height;
};

dng_options dng_options_default();

// CFA colour of pixel (x, y) in the RGGB layout the writer uses: 0 red, 1 green, 2 blue.
int dng_cfa_color(uint32_t x, uint32_t y);

// The built-in pattern's value for pixel (x, y), in the options' black..white range: its CFA
// colour's sample, or with linear_rgb its red one.
uint16_t dng_pattern_sample(const dng_options &opt, uint32_t x, uint32_t y);

// The samples of row y as the file holds them before compression: width * samples-per-pixel values.
void dng_row_samples(const dng_options &opt, uint32_t y, uint16_t *out);

// The integer a 16-bit half float holds for v (the nearest half float, ties to even; 65504 at most).
uint16_t dng_half_round(uint16_t v);

// The 8-bit sRGB level a lossy file stores for the 16-bit linear level v.
uint8_t dng_srgb_encode(uint16_t v);

// The whole file in memory. Empty when the options cannot make a file (a side of 0, a file over
// 4 GB, a missing text field, a compression the colour layout or the sizes cannot take).
std::vector<uint8_t> dng_build(const dng_options &opt);

// A tiled file whose tile tables hold an entry for every tile of the picture, each pointing at the
// one tile stored: the picture's first, as dng_build encodes it. Its size grows with the tables
// alone, so a file of kilobytes declares a picture of any size. Empty when dng_build(opt) would
// be, or for an uncompressed (untiled) file.
std::vector<uint8_t> dng_build_one_tile_repeated(const dng_options &opt);

// dng_build written to `path` (created or replaced). False when nothing could be built or written.
bool dng_write_file(const std::wstring &path, const dng_options &opt);

// Damaged files for error paths.
// The file cut after its first `keep` bytes (keep >= size gives the whole file).
std::vector<uint8_t> dng_truncated(const dng_options &opt, size_t keep);
// Where the pieces of pixel data of dng_build(opt) start: the strip, or each tile in file order
// (each ends where the next starts, the last with the file). Empty when nothing can be built.
std::vector<size_t> dng_pixel_data_offsets(const dng_options &opt);
// The file marked as lossless-JPEG compressed, its strip a valid stream header (two components of
// half the width, one Huffman table) whose data ends at once in an end-of-image marker, followed
// by zeros to the strip's end: a decoder reads past the damaged data without reaching the end of
// the file.
std::vector<uint8_t> dng_damaged_lossless(const dng_options &opt);
// How dng_damaged_tiles damages a tiled file's tables of tiles (TileOffsets, TileByteCounts).
enum dng_tile_damage {
    DNG_TILE_OFFSETS_SHORT,  // the offsets' entry counts `n` entries; its value and the table's bytes
                             // stay (with n = 1 the value, where the table is, reads as the one offset)
    DNG_TILE_COUNTS_SHORT,   // the byte counts' entry counts `n` entries, as above
    DNG_TILE_OFFSETS_ZEROED, // every tile's offset 0: every tile "starts" at the file's header
    DNG_TILE_OFFSET_OUTSIDE, // tile n's offset the file's size
    DNG_TILE_COUNT_OUTSIDE,  // tile n's byte count one more than the file holds after its start
    DNG_TILE_SHORT_STREAMS,  // the lossless-JPEG streams of the first row of tiles say they hold `n`
                             // rows (their data stays): the rest of those tiles is never written
    DNG_TILE_STREAM_ENDS,    // tile n's coded data (lossless or lossy JPEG) holds an end-of-image
                             // marker halfway through; its bytes after the marker stay
    DNG_TILE_POINT_TRANSFORM, // every lossless-JPEG stream's frame has a precision of 2 bits and its
                              // scan a point transform of `n` (0..15) bits; the coded data stays
};
// dng_build(opt) of a tiled form with that damage. Empty when opt makes no file of two tiles or more.
std::vector<uint8_t> dng_damaged_tiles(const dng_options &opt, dng_tile_damage damage, uint32_t n);
// max(size, 4096) pseudo-random bytes from `seed`: enough that a reader parses well into them. When
// tiff_header is set the first eight bytes are a valid little-endian TIFF header pointing at
// offset 8, so a reader goes on into the noise.
std::vector<uint8_t> dng_random_bytes(uint32_t seed, size_t size, bool tiff_header);

// An OpcodeList2 for dng_options::opcode_list: an opcode a reader may skip (WarpRectilinear, marked
// optional), then a MapPolynomial of degree 1 that maps each of `planes` planes of a width x height
// picture to itself. The list's count is stored as `count`, or as the true count (planes + 1) when
// `count` is 0.
std::vector<uint8_t> dng_opcode_list(uint32_t width, uint32_t height, uint32_t planes, uint32_t count = 0);

// One field of a TIFF directory; `value` holds its bytes already in file (little-endian) order.
struct dng_entry {
    uint16_t tag;
    uint16_t type; // TIFF field type: 1 byte, 2 ASCII, 3 short, 4 long, 5 rational, 7 undefined
    uint32_t count;
    std::vector<uint8_t> value;
};
dng_entry dng_entry_shorts(uint16_t tag, std::initializer_list<uint16_t> vals);
dng_entry dng_entry_long(uint16_t tag, uint32_t v);
dng_entry dng_entry_ascii(uint16_t tag, const std::string &s);

// A little-endian TIFF-structured file: the header (`magic` is 42 for a TIFF), one directory of
// `entries` at offset 8 (sorted by tag, out-of-line values after it), `gap` zero bytes, then `data`
// from the next multiple of 16, which ends the file. The entry of `offset_tag`, when there is one (a
// single long), is set to where the data starts, and so is data_offset when it is given. Empty when
// that entry is not a single long.
std::vector<uint8_t> dng_build_tiff(std::vector<dng_entry> entries, const std::vector<uint8_t> &data,
                                    uint16_t magic = 42, uint16_t offset_tag = 273, uint32_t gap = 0,
                                    size_t *data_offset = nullptr);

// A minimal Panasonic-style RW2 (a TIFF header with magic 0x55 and the maker's raw tags that
// identify it), with room where a camera keeps its preview, then width * height pixels of the
// maker's block-coded raw data (16 bytes per 14 pixels, read in blocks of 16 KB) ending with the
// file. Its data is all zeros, which decodes to a black picture. Empty unless width is a multiple
// of 14 and width * height one of 14 * 1024 (whole blocks). Where the raw data starts goes to
// data_offset when it is given.
std::vector<uint8_t> dng_build_rw2(uint32_t width, uint32_t height, size_t *data_offset = nullptr);

// A fill for dng_options::fill: a textured picture with edges in both directions (blocks 7 wide
// and 11 high) and fine noise, so that a demosaic's choices differ from place to place.
uint16_t dng_fill_textured(void *user, uint32_t x, uint32_t y, int color);
