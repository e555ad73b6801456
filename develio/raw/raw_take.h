// Taking the decoder's memory image over as the developed 16-bit image.
#pragma once
#include "raw_decoder.h"
#include "raw_image.h"

enum raw_take_result {
    RAW_TAKE_OK = 1,
    RAW_TAKE_LAYOUT = 0,     // not 3 (or 1) colours of 16 bits, or less data than its size needs
    RAW_TAKE_TOO_LARGE = -1, // beyond what the display image can mirror
    RAW_TAKE_NO_MEMORY = -2,
};

// The decoder's picture before it is written: its size and layout, and a writer that puts the
// samples (`colors` of `bits` per pixel, rows packed top first, `data_size` bytes) at the start of
// a block; the writer answers false when it cannot.
struct raw_take_source {
    uint32_t width, height;
    int colors, bits;
    uint64_t data_size;
    bool (*write)(void *ctx, void *dst, uint64_t row_bytes);
    void *ctx;
};

// Writes src into a pixel block of out, a one-colour picture expanded to R = G = B in place;
// out must hold no pixels. *spare (may be null or hold none) is a block of an earlier development:
// when it has about the size needed it becomes out's block and *spare is cleared, which spares
// touching hundreds of fresh megabytes on every Reload; otherwise it is left to the caller. On any
// result but RAW_TAKE_OK, out is left without pixels. A writer's refusal is RAW_TAKE_LAYOUT.
raw_take_result raw48_take_source(const raw_take_source *src, raw48_image *out, HGLOBAL *spare);

// The processed picture of lr written straight into the pixel block, as the memory image would
// hold it, without the memory image's copy in between (raw_decoder::copy_processed).
raw_take_result raw48_take_processed(raw_decoder *lr, raw48_image *out, HGLOBAL *spare);

// The sizes an opened file declares, checked before anything is unpacked: the raw buffer that
// unpacking makes and the processed picture, against the limit the take-over holds to. A file of
// kilobytes can declare a picture of gigabytes, which unpacking would fill and processing develop
// for a minute before the take-over refused it. RAW_TAKE_OK or RAW_TAKE_TOO_LARGE.
raw_take_result raw48_check_declared(const LibRaw *lr);

// Releases the pixel block and clears the handle.
void raw48_release(raw48_image *img);

// The status text for a refusal (RAW_TAKE_LAYOUT, RAW_TAKE_TOO_LARGE, RAW_TAKE_NO_MEMORY).
const wchar_t *raw48_take_error_text(raw_take_result r);
