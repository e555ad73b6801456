// Raster engine core: the image record, pixel and GDI access, thread contexts, start-up.
//
// Pixel word: 0xTTRRGGBB, blue in the lowest byte; bytes in memory run B, G, R, T. T is a
// transparency (0 solid, 255 fully transparent); colours are straight, not premultiplied.
// As a weight, t = T + (T >> 7) maps 0..255 onto 0..256.
//
// Rectangles are inclusive on all four sides, corners in any order. All coordinates are
// signed 32-bit.
#pragma once
#include <windows.h>
#include <stdint.h>

// Flags word of drawing operations.
enum : uint32_t {
    RST_F_EXCLUSIVE = 0x1,       // right and bottom edges exclusive (rectangle fills)
    RST_F_CLIP = 0x100,          // intersect with the calling thread's clip rectangle
    RST_F_QUALITY = 0x200,       // high-quality filtering (resampler)
    RST_F_FORCE_BLEND = 0x20000, // blend fill blends even a solid colour
};

// Flags of rst_lock / rst_unlock.
enum : uint32_t {
    RST_LOCK_UNCOUNTED = 0x10, // do not count this lock (and do not unlock it)
};

// Kinds, in bits 0-3 of rst_image::kind; bit 4 marks a DIB section in a page-file section.
enum : uint8_t {
    RST_KIND_NONE = 0,
    RST_KIND_DIB = 1,  // DIB section made by rst_image_create
    RST_KIND_MEM = 2,  // plain memory owned by someone else; never freed by the engine
    RST_KIND_VIEW = 3, // window into the pixels of `parent`
    RST_KIND_MASK = 0x0F,
    RST_KIND_PAGEFILE = 0x10,
};

// Status codes left in the calling thread's context.
enum : uint32_t {
    RST_ST_OK = 1,       // entry checks passed
    RST_ST_IMAGE = 2,    // image record present and readable, GDI object valid, lock succeeded
    RST_ST_ARG = 3,      // an argument present and in range
    RST_ST_TRANSFER = 5, // bitmap pixels transferable into an image
};

// An image. An all-zero record is "no image"; the owner zero-fills a record before first use
// and the engine never allocates or frees the record itself, only what it holds.
// Row y starts at pixels + stride * y (top row first). A pixels address at or below 0x10000
// counts as no pixels.
struct rst_image {
    uint32_t width;
    uint32_t height;
    uint32_t stride; // in pixels
    uint32_t *pixels;
    uint8_t kind;
    uint8_t bits_per_pixel; // 32
    uint8_t lock_count;     // outstanding counted locks of a DIB-section image (saturates at 255)
    HDC dc;                 // the image's own memory DC
    HBITMAP dib;            // the DIB section holding the pixels
    HBITMAP dc_bitmap;      // what the memory DC held when made; selecting it back frees the DIB
    HANDLE section;         // 0 in every image the engine makes
    uint32_t byte_size;     // width * height * 4, set at creation
    rst_image *parent;      // the image a view belongs to
};

// One slot per thread that calls the engine.
struct rst_thread_ctx {
    uint32_t thread_id;                                   // 0 = free
    int32_t clip_left, clip_top, clip_right, clip_bottom; // inclusive, stored as given
    uint32_t status;                                      // outcome of the thread's last engine call
};

enum { RST_CTX_SLOTS = 64 };

// Process-wide engine state.
extern int32_t rst_init_count;
extern CRITICAL_SECTION rst_lock_cs;
extern rst_thread_ctx *rst_ctx_table;
typedef HANDLE(WINAPI *rst_open_thread_fn)(DWORD, BOOL, DWORD);
extern rst_open_thread_fn rst_open_thread_proc;
extern int32_t rst_cpu_level_detected;
extern int32_t rst_cpu_level; // 0 plain, 2 SSE2, 3 SSE3, 4 SSSE3; SIMD paths at 2 or more
extern uint32_t rst_checker[256];

// The status-bar texture that Develio loads at start-up and the engine tiles. Owned by the
// program; an all-zero record until then (and always in Config).
extern rst_image status_texture;
// The status bar's height in pixels: the rows its texture is tiled over.
enum { STATUS_BAR_HEIGHT = 28 };

// Engine state.
int rst_init();
int rst_shutdown();
rst_thread_ctx *rst_get_thread_ctx();
int rst_set_clip(int32_t left, int32_t top, int32_t right, int32_t bottom);
int rst_init_checker();

// Images (img points to a caller-owned record).
int rst_image_create(rst_image *img, int32_t width, int32_t height); // 1, 3 reduced, 0 failed
int rst_image_free(rst_image *img);
bool rst_image_is_valid(rst_image *img);
int rst_image_refresh(rst_image *img);
// Images made by rst_image_create and not yet freed by rst_image_free, over all threads: what a caller
// that frees everything it made can compare before and after.
long rst_image_live_count();
uint32_t *rst_lock(rst_image *img, uint32_t flags);
int rst_unlock(rst_image *img, uint32_t flags);
HDC rst_get_dc(rst_image *img, HDC *out);
int rst_release_dc(rst_image *img, HDC *dc_var);
int rst_blit_to_dc(HDC dst, int32_t dx1, int32_t dy1, int32_t dx2, int32_t dy2, rst_image *img, int32_t sx1,
                   int32_t sy1, int32_t sx2, int32_t sy2);

// Windows guarantees only 4-byte stack alignment to 32-bit code called back by the system; SSE2
// spills need 16, so every 32-bit entry point of SSE2 code realigns its own frame.
#if defined(__i386__)
#define RST_SSE2_ENTRY __attribute__((force_align_arg_pointer))
#else
#define RST_SSE2_ENTRY
#endif

// Processor probes: 1 when the feature is there.
int cpu_has_cpuid();
int cpu_has_sse2();
int cpu_has_sse3();
int cpu_has_ssse3();

// Whole-image copy, resize and loading from bitmaps (declared with their seam in rst_image_ops.h).
#include "rst_image_ops.h"
