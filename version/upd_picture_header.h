// The information picture's headers, read before anything is decoded: its kind, size and decoding work.
#pragma once
#include <stdint.h>

// Most pixels a picture may declare: the notice shows it at its own size on one screen, and a picture of
// 2560 x 1600 stays under it; decoded at 32 bits the loader's bitmap and its copy stay within 32 MB.
enum { UPD_PICTURE_MAX_PIXELS = 4 * 1024 * 1024 };
// Most frames of a GIF, data sub-blocks of its extensions, and scans of a JPEG that are decoded. The
// loader keeps every frame of a GIF at the screen's size, so the frames together also stay within
// UPD_PICTURE_MAX_PIXELS; it keeps every extension sub-block apart (an ordinary file has a few, metadata
// a few hundred); an ordinary progressive JPEG has about ten scans, and each one is a pass over the
// whole picture.
enum { UPD_PICTURE_MAX_FRAMES = 16, UPD_PICTURE_MAX_GIF_EXTENSION_BLOCKS = 4096, UPD_PICTURE_MAX_SCANS = 32 };

// 1 when data starts like a BMP, JPEG or GIF file.
int pic_has_known_signature(uint32_t count, const void *data);
// The width and height that a BMP (core or later info header; a negative height counts as its size), GIF
// (logical screen, widened by image descriptors reaching beyond it) or JPEG (first frame header, in a file
// that pic_jpeg_walk accepts) file declares, read from its headers without decoding. Returns 0, both 0,
// when they cannot be read or are 0.
int pic_header_size(uint32_t count, const void *data, int *width, int *height);

// A JPEG's marker segments, walked from its start marker to its end marker or the end of the data the
// way the decoder finds them: bytes between segments that are no marker are passed over, a segment whose
// length is below 2 takes only its length field, and a scan's coded data runs to the next marker that is
// neither a stuffed byte nor a restart.
struct pic_jpeg_shape {
    int width, height; // from the first frame header; 0 when there is none before the first scan
    uint32_t scans;    // start-of-scan markers met
};
// Returns 0 when the decoder refuses the file: no start marker, a second one, a scan before any frame
// header, or a frame header cut short. shape is filled as far as the walk went either way.
int pic_jpeg_walk(uint32_t count, const void *data, pic_jpeg_shape *shape);

// What the loader would go through, counted from the file's own blocks before anything is decoded: the
// image descriptors (frames) of a GIF and, into extension_blocks when given, the data sub-blocks of its
// extensions; the scans of a JPEG (pic_jpeg_walk). 0 for any other file.
uint32_t pic_gif_frames(uint32_t count, const void *data, uint32_t *extension_blocks = nullptr);
uint32_t pic_jpeg_scans(uint32_t count, const void *data);
// 1 when a BMP's colour table and pixel data lie inside the file: offset plus rows times stride for
// uncompressed pixels, offset plus the header's image size for coded ones.
int pic_bmp_pixels_inside(uint32_t count, const void *data);
// 1 when decoding the picture stays within the bounds above: its size is readable and within
// UPD_PICTURE_MAX_PIXELS, a BMP's pixels lie inside the file, a GIF's frames and extension sub-blocks
// and a JPEG's scans stay within their limits. width and height (when given) receive the size that
// pic_header_size reads.
int pic_header_bounded(uint32_t count, const void *data, int *width = nullptr, int *height = nullptr);
