// The pvx file writer: a layer's pixels and metadata block written as the suite's native layered format.
//
// File layout (little-endian, no padding): 16-byte header "_PVX", 16, 0x00030010, file kind; a creator
// note chunk (0xFE); per layer a 92-byte layer chunk (0x01) and its data chunks (0x02, 28 bytes each
// followed by a payload); the end chunk FF 00 04 00. A data chunk carries one piece (at most 65,536
// bytes) of the layer stream, compressed by the codecs listed in its codec ids (undo them last first).
// Layer stream: colour planes (B, G, R, then T when any pixel has one), grey planes (B, then T), or a
// 1,024-byte palette of pixel words and one index byte per pixel; then the metadata block.
#pragma once
#include <windows.h>
#include <stdint.h>

#include "rst_core.h"

// One layer to write.
struct pvx_layer_desc {
    int32_t left, top;     // position, stored clamped to -32000..32000
    rst_image image;       // a copy of the layer's image record; the writer locks a copy of this copy
    wchar_t name[32];      // at most 31 characters are stored
    uint16_t layer_word_1; // copied into the layer chunk
    uint16_t layer_word_2; // copied only into files of kind 2
    uint32_t meta_size;    // bytes of the metadata block; 0 = none
    const void *meta;      // the metadata block, stored verbatim (the caller keeps ownership)
};

// Results in pvx_save_options::status.
enum : uint32_t {
    PVX_STATUS_OK = 1,
    PVX_STATUS_CREATE_FAILED = 2, // the file cannot be created
    PVX_STATUS_FAILED = 3,        // a later failure: short write, lock, memory, or an image the format cannot hold
};

struct pvx_save_options {
    uint8_t kind_selector; // 1 gives file kind 3, 2 gives kind 2, anything else kind 1
    HWND owner_window;     // not used by the writer
    uint32_t status;       // out, PVX_STATUS_*
};

// Codecs the compression passes may use: 1 run-length only; 2 all but flag bits; 3 all six; any other
// value (the program's 0) run-length, delta run-length and rank codes in groups of 4.
extern uint8_t pvx_codec_level;

// Writes the first layer of `layers` (the only one read) as the pvx file `path` (UTF-16, shorter than
// FILE_PATH_CHARS), replacing any file there. The file is written under a new temporary name beside path,
// through the handle that made and checked it, flushed, and only then renamed over path (a link at path
// is replaced, not followed). Returns the number of layers written (1), or 0 with options->status:
// 1 when `layers` is null (no file is made), 2 when the (temporary) file cannot be created, 3 for a
// later failure (a refusal of pvx_write_handle, a write, the flush or the rename). On every failure path
// is as it was and no temporary file is left; GetLastError() right after a failed call gives the
// system's error code of the step that failed (ERROR_GEN_FAILURE when it gave none).
int pvx_write_file(const pvx_layer_desc *layers, const wchar_t *path, pvx_save_options *options);

// The write beneath pvx_write_file.
// Writes the first layer of `layers` (the only one read) into a file the caller has made and checked,
// open for writing at its start: the file is written through that handle alone (never opened again by
// name) and left open for the caller to flush and close. Returns the number of layers written (1), or 0
// with options->status 2 (no handle) or 3. A size the format cannot hold, or a metadata block that cannot
// be read, is refused before the first byte is written; a file that failed later holds what was written.
int pvx_write_handle(const pvx_layer_desc *layers, HANDLE file, pvx_save_options *options);

// The platform calls of the writer. pvx_sys starts as pvx_sys_system; tests replace members and restore
// the record afterwards.
struct pvx_sys_calls {
    void *(*alloc_fixed)(size_t size); // zero-filled fixed global memory, null when it cannot be had
    void (*free_fixed)(void *block);
    HANDLE (*create_section)(uint64_t size); // page-file section, committed, read-write; null on failure
    void *(*map_section)(HANDLE section, size_t size);
    BOOL (*unmap_section)(void *view);
    BOOL (*close_handle)(HANDLE handle);
    BOOL (*write_file)(HANDLE file, const void *data, DWORD size, DWORD *written);
    uint32_t *(*lock)(rst_image *img, uint32_t flags);
    int (*unlock)(rst_image *img, uint32_t flags);
};
extern pvx_sys_calls pvx_sys;
extern const pvx_sys_calls pvx_sys_system;
