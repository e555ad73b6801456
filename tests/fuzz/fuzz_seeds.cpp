// The decoder's fuzz seeds and the check of the field finder against them.
#include "fuzz_seeds.h"

#include <stdio.h>
#include <string.h>

#include "dng_writer.h"
#include "fuzz_fields.h"
#include "test_util.h"

// The writer's files stay in memory in the fuzz builds.
bool test_write_file(const std::wstring &, const void *, size_t)
{
    return false;
}

std::vector<fuzz_seed> fuzz_writer_seeds()
{
    std::vector<fuzz_seed> s;
    dng_options o = dng_options_default();
    o.width = 64;
    o.height = 48;
    s.push_back({"rggb.dng", dng_build(o)});
    dng_options odd = o;
    odd.width = 37;
    odd.height = 23;
    odd.orientation = 6;
    odd.black_level = 512;
    odd.white_level = 4095;
    odd.fill = dng_fill_textured;
    s.push_back({"odd-rotated.dng", dng_build(odd)});
    dng_options grey = o;
    grey.monochrome = true;
    grey.orientation = 3;
    s.push_back({"grey.dng", dng_build(grey)});
    uint8_t pattern36[36];
    for (int i = 0; i < 36; i++)
        pattern36[i] = (uint8_t)((i / 6 + i) % 3);
    dng_options p36 = o;
    p36.cfa_pattern = pattern36;
    p36.cfa_pattern_count = 36;
    s.push_back({"pattern36.dng", dng_build(p36)});
    s.push_back({"lossless-damaged.dng", dng_damaged_lossless(o)});
    // Red bright, green and blue nearly black: a white balance from the picture's own greys
    // gives multipliers tens of thousands of times apart.
    dng_options cast = o;
    cast.fill = [](void *, uint32_t, uint32_t, int color) -> uint16_t { return color == 0 ? 48000 : 1; };
    s.push_back({"colour-cast.dng", dng_build(cast)});
    // The tiled forms, each through its own decoder: lossless JPEG, deflate and lossy JPEG.
    dng_options tiles = o;
    tiles.compression = DNG_LOSSLESS_JPEG;
    tiles.tile_width = tiles.tile_length = 16;
    s.push_back({"lossless-tiles.dng", dng_build(tiles)});
    dng_options rgb = o;
    rgb.linear_rgb = true;
    rgb.tile_width = rgb.tile_length = 16;
    rgb.compression = DNG_DEFLATE;
    rgb.float_bits = 16;
    rgb.predictor = 34894;
    s.push_back({"deflate-half.dng", dng_build(rgb)});
    dng_options flt = tiles;
    flt.compression = DNG_DEFLATE;
    s.push_back({"deflate-float.dng", dng_build(flt)});
    rgb.compression = DNG_LOSSY;
    s.push_back({"lossy.dng", dng_build(rgb)});
    // A lossy tile whose JPEG header is gone: the decoder's error path, and what it releases.
    std::vector<uint8_t> damaged = dng_build(rgb);
    const std::vector<size_t> at = dng_pixel_data_offsets(rgb);
    if (at.size() > 1)
        memset(damaged.data() + at[1], 0, 4);
    s.push_back({"lossy-damaged.dng", damaged});
    // And one whose tile is empty.
    damaged = dng_build(rgb);
    for (size_t i = 8 + 2; i + 12 <= damaged.size() && i < 8 + 2 + 12 * 64; i += 12)
        if (damaged[i] == (325 & 0xFF) && damaged[i + 1] == (325 >> 8)) { // TileByteCounts
            uint32_t counts = fuzz_get(damaged, i + 8, 4, false);
            if (counts + 8 <= damaged.size())
                fuzz_put_le(damaged, counts + 4, 0, 4);
            break;
        }
    s.push_back({"lossy-empty-tile.dng", damaged});
    // An opcode list the lossy decoder walks: an opcode it skips, a polynomial map for each plane.
    const std::vector<uint8_t> list = dng_opcode_list(rgb.width, rgb.height, 3);
    dng_options mapped = rgb;
    mapped.opcode_list = list.data();
    mapped.opcode_list_bytes = (uint32_t)list.size();
    s.push_back({"lossy-opcodes.dng", dng_build(mapped)});
    for (fuzz_seed &f : s) {
        if (f.bytes.empty())
            fprintf(stderr, "fuzz: the writer made no %s\n", f.name.c_str());
        f.fields = FUZZ_FIELDS_TIFF;
    }
    return s;
}


std::vector<fuzz_seed> fuzz_all_seeds()
{
    std::vector<fuzz_seed> seeds = fuzz_writer_seeds();
    const std::vector<fuzz_seed> forms = fuzz_form_seeds();
    seeds.insert(seeds.end(), forms.begin(), forms.end());
    for (size_t i = 0, n = seeds.size(); i < n; i++) {
        const std::vector<uint8_t> &b = seeds[i].bytes;
        if (b.size() > 8 && (fuzz_get(b, 2, 2, false) == 42 || fuzz_get(b, 2, 2, false) == 0x55)) {
            std::vector<uint8_t> be = fuzz_big_endian(b);
            if (!be.empty())
                seeds.push_back({"be-" + seeds[i].name, be, seeds[i].fields});
        }
    }
    return seeds;
}

std::vector<std::string> fuzz_fields_missed(const std::vector<fuzz_seed> &seeds)
{
    static const char *const kinds[] = {"count or length", "offset", "directory entry"};
    std::vector<std::string> missed;
    for (const fuzz_seed &s : seeds) {
        unsigned found = 0;
        for (const fuzz_field &f : fuzz_fields(s.bytes))
            found |= 1u << f.kind;
        for (int k = FUZZ_COUNT; k <= FUZZ_ENTRY; k++)
            if ((s.fields & 1u << k) && !(found & 1u << k))
                missed.push_back(s.name + ": no " + kinds[k]);
    }
    return missed;
}

std::vector<uint8_t> fuzz_read_file(const std::string &path)
{
    std::vector<uint8_t> b;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return b;
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        b.insert(b.end(), buf, buf + n);
    fclose(f);
    return b;
}
