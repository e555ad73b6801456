// Clipboard export (Edit > Copy): the private layer block under "KaldrisDrawKDS.Layer" and a CF_DIB,
// or the file clipboard.bin in the suite's common data folder when the clipboard takes neither.
//
// Private layer block (little-endian, no padding), also the content of clipboard.bin:
//   0 "CLiP", 4 u32 width, 8 u32 height, 12 u32 0, 16 u32 meta_size,
//   20 WCHAR[64] layer name (at most 63 characters, zeros after it),
//   148 width x height pixel words as stored (bytes B, G, R, T; T 0 = solid), top row first, no padding,
//   148 + width x height x 4: meta_size bytes of the metadata block.
// CF_DIB (width x height x 4 + 104 bytes): BITMAPINFOHEADER (bottom-up, 32 bits, BI_BITFIELDS), the
// masks of red, green and blue, the pixels bottom row first with the top byte turned into an opacity
// (XOR 0xFF000000), then 52 zero bytes.
#pragma once
#include <windows.h>
#include <stdint.h>

#include "file_util.h" // FILE_PATH_CHARS
#include "rst_core.h"

enum : uint32_t {
    CLIP_BLOCK_HEADER = 148, // bytes before the pixels of the private block
    CLIP_NAME_CHARS = 64,    // the name field, terminator included
    CLIP_DIB_HEADER = 52,    // header and masks before the pixels of the CF_DIB
    CLIP_DIB_TAIL = 52,      // zero bytes after them
};

// The registered format's id, and the path of clipboard.bin (empty until the folder was found).
extern UINT clip_format_id;
extern wchar_t clip_file_path[FILE_PATH_CHARS];

// Builds the private block for image in new zero-filled fixed global memory (16 bytes more than the
// block) and stores its handle in *out; the caller frees it with GlobalFree. name is read up to 64
// characters (may be null); meta_size bytes of meta are copied when meta is not null. An image that
// cannot be locked leaves the pixels zero. Returns the block's size, or 0 (with *out null) when it
// cannot be built or out is null.
uint32_t clip_build_block(const rst_image *image, HGLOBAL *out, const wchar_t *name, const void *meta,
                          uint32_t meta_size);

// Registers the private format and finds clipboard.bin's path, creating its folders. Returns the format
// id, or 0 when the common data folder cannot be found (the path then keeps its last value).
UINT clip_init_paths();

// Puts image on the clipboard in both formats for owner's window, else writes the private block to
// clipboard.bin; shows the outcome as a workspace notification. Returns 1 when the image went to the
// system or the internal clipboard, 0 when it went nowhere.
int clip_copy_image(const rst_image *image, HWND owner, const wchar_t *name, const void *meta, uint32_t meta_size);

// The sounds of the export. clip_sys starts as clip_sys_system (Beep and MessageBeep); tests replace
// members and restore the record afterwards.
struct clip_sys_calls {
    BOOL (*beep)(DWORD frequency, DWORD milliseconds);
    BOOL (*message_beep)(UINT type);
};
extern clip_sys_calls clip_sys;
extern const clip_sys_calls clip_sys_system;
