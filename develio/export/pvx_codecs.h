// Block codecs of the pvx format: six ways to turn a block of bytes into a shorter stream.
//
// Every codec has the form size = codec(out, capacity, in, n):
//   out       where the stream goes; null runs the whole encoding without writing (size-only mode)
//             and returns exactly what a writing run on the same input returns.
//   capacity  bytes available at out; no codec writes past it (it gives up with 0 instead). Give the
//             same capacity in both modes to get the same size.
//   in, n     the block, 1 <= n <= 65,536. Codes 1, 2, 0x13 and 0x23 read up to 3 bytes past in[n-1]:
//             the caller keeps them readable (and should keep them zero, so that equal blocks give
//             equal streams).
// Result: the stream's size in bytes, or 0 when the codec gives up (its output reached n + 16 bytes
// before a token, group or code). Code 4 returns n + 255 when it cannot shrink the block.
//
// Stream formats:
//   1, 2     byte tokens ending in 0x00; 0x01 u32 L + L literal bytes; 0x02..0x7F c+1 literal bytes;
//            0x80 u32 L and 0x82..0xFF ((c & 0x7F) + 1 = L): code 1 a run of L copies of one byte,
//            code 2 a smooth stretch of L (even) bytes as its first byte and L/2 bytes of 4-bit steps + 7.
//   0x13, 0x23, 0x03
//            256 bytes of rank table (byte r = the value of rank r, most frequent first), then a bit
//            stream, low bit first: groups of 4 or 2 ranks (3 bits k-1, then each rank in k bits) or
//            one rank per code (2 bits class c, then the rank in 2c+2 bits).
//   4        the most frequent byte m, then per byte a bit 1 for m, else a bit 0 and the byte's 8 bits.
#pragma once
#include <stdint.h>

enum pvx_codec_id : uint8_t {
    PVX_CODEC_RLE = 0x01,
    PVX_CODEC_DELTA_RLE = 0x02,
    PVX_CODEC_RANK1 = 0x03,
    PVX_CODEC_FLAGBIT = 0x04,
    PVX_CODEC_RANK4 = 0x13,
    PVX_CODEC_RANK2 = 0x23,
};

typedef uint32_t (*pvx_codec_fn)(uint8_t *out, uint32_t capacity, const uint8_t *in, uint32_t n);

uint32_t pvx_pack_rle(uint8_t *out, uint32_t capacity, const uint8_t *in, uint32_t n);
uint32_t pvx_pack_delta_rle(uint8_t *out, uint32_t capacity, const uint8_t *in, uint32_t n);
uint32_t pvx_pack_rank4(uint8_t *out, uint32_t capacity, const uint8_t *in, uint32_t n);
uint32_t pvx_pack_rank2(uint8_t *out, uint32_t capacity, const uint8_t *in, uint32_t n);
uint32_t pvx_pack_rank1(uint8_t *out, uint32_t capacity, const uint8_t *in, uint32_t n);
uint32_t pvx_pack_flagbit(uint8_t *out, uint32_t capacity, const uint8_t *in, uint32_t n);

// The codec of an id, or null for an id that is none of the six.
pvx_codec_fn pvx_codec_for_id(uint8_t id);
