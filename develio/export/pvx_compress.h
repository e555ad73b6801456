// Compression passes of one piece of a pvx layer stream.
#pragma once
#include <stdint.h>

// Compresses the piece held in work[0][0..n) by up to 15 passes over the codecs that `level` enables
// (see pvx_codec_level), each pass keeping the smallest output and stopping when none shrinks the data.
// Both work buffers hold `capacity` bytes, at least n + 2,048. Fills ids[16] with the codec ids applied
// (then zeros) and returns the payload's length; *payload points into work[0] or work[1].
uint32_t pvx_compress_piece(uint8_t *work[2], uint32_t capacity, uint32_t n, uint8_t level, uint8_t ids[16],
                            const uint8_t **payload);
