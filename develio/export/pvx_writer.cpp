// pvx_write_handle: file header, creator note, layer chunk, data chunks and end chunk, and the buffers
// the layer stream and its compression live in.
#include "pvx_writer.h"
#include "pvx_compress.h"
#include "pvx_internal.h"
#include "pvx_layer.h"

#include "fault_guard.h"

uint8_t pvx_codec_level = 0;

static void *pvx_real_alloc(size_t size)
{
    return (void *)GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, size);
}

static void pvx_real_free(void *block)
{
    GlobalFree((HGLOBAL)block);
}

static HANDLE pvx_real_create_section(uint64_t size)
{
    return CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE | SEC_COMMIT, (DWORD)(size >> 32),
                              (DWORD)size, nullptr);
}

static void *pvx_real_map_section(HANDLE section, size_t size)
{
    return MapViewOfFile(section, FILE_MAP_WRITE, 0, 0, size);
}

static BOOL pvx_real_unmap(void *view)
{
    return UnmapViewOfFile(view);
}

static BOOL pvx_real_close(HANDLE handle)
{
    return CloseHandle(handle);
}

static BOOL pvx_real_write(HANDLE file, const void *data, DWORD size, DWORD *written)
{
    return WriteFile(file, data, size, written, nullptr);
}

const pvx_sys_calls pvx_sys_system = {
    pvx_real_alloc,       pvx_real_free,  pvx_real_create_section,
    pvx_real_map_section, pvx_real_unmap, pvx_real_close,
    pvx_real_write,       rst_lock,       rst_unlock,
};

pvx_sys_calls pvx_sys = pvx_sys_system;

static const uint32_t pvx_piece_max = 65536;

static const char pvx_creator_note[] = "\r\n"
                                       "(c) Kaldris. All rights reserved.\r\n"
                                       "File created by Kaldris Draw KDS 3.66.02, Sep  5 2011\r\n"
                                       "\r\n";

static void pvx_put_u16(uint8_t *p, uint32_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}

static void pvx_put_u32(uint8_t *p, uint32_t v)
{
    pvx_put_u16(p, v);
    pvx_put_u16(p + 2, v >> 16);
}

static void pvx_put_head(uint8_t *p, uint8_t type, uint32_t length)
{
    p[0] = type;
    p[1] = 0;
    pvx_put_u16(p + 2, length);
}

// True when all `size` bytes went to the file.
static bool pvx_write_all(HANDLE file, const void *data, uint32_t size)
{
    DWORD written = 0;
    return pvx_sys.write_file(file, data, size, &written) && written == size;
}

static int16_t pvx_clamp_position(int32_t v)
{
    return (int16_t)(v < -32000 ? -32000 : v > 32000 ? 32000 : v);
}

// Everything one layer holds while it is written; released once by pvx_release.
struct pvx_layer_work {
    rst_image image; // the locked copy
    bool locked;
    uint8_t *stream;
    HANDLE section; // when the stream lives in a page-file section
    uint8_t *work[2];
    uint32_t work_size;
};

static void pvx_release(pvx_layer_work *w)
{
    if (w->locked) {
        pvx_sys.unlock(&w->image, 0);
        w->locked = false;
    }
    for (int b = 0; b < 2; ++b) {
        if (w->work[b])
            pvx_sys.free_fixed(w->work[b]);
        w->work[b] = nullptr;
    }
    if (w->section) {
        if (w->stream)
            pvx_sys.unmap_section(w->stream);
        pvx_sys.close_handle(w->section);
        w->section = nullptr;
    } else if (w->stream) {
        pvx_sys.free_fixed(w->stream);
    }
    w->stream = nullptr;
}

// The stream buffer in fixed memory, or else in a page-file section of the same size.
static bool pvx_alloc_stream(pvx_layer_work *w, size_t size)
{
    w->stream = (uint8_t *)pvx_sys.alloc_fixed(size);
    if (w->stream)
        return true;
    w->section = pvx_sys.create_section(size);
    if (!w->section)
        return false;
    w->stream = (uint8_t *)pvx_sys.map_section(w->section, size);
    return w->stream != nullptr;
}

// What the format and this machine can hold, checked on the locked image (a lock may bring a DIB
// section's geometry up to date) before anything of the layer is written: the layer chunk stores each
// side in 16 bits and the metadata offset in 32, the stream buffer (width x height x 5 + metadata +
// 1,024) must be addressable, and the pixel rows and the metadata block must be readable.
// The sides and stride against the layer chunk's 16-bit sides, the metadata offset against 32 bits.
static bool pvx_size_fits(const rst_image *img, uint32_t meta_size)
{
    uint64_t w = img->width, h = img->height;
    return w > 0 && h > 0 && w <= 0xFFFF && h <= 0xFFFF && img->stride >= w &&
           w * h * 4 + 1024 + meta_size <= 0xFFFFFFFFu;
}

static bool pvx_layer_fits(const rst_image *img, const uint32_t *pixels, const pvx_layer_desc *layer,
                           size_t *stream_size)
{
    uint64_t w = img->width, h = img->height;
    uint64_t size = w * h * 5 + layer->meta_size + 1024;
    if (!pvx_size_fits(img, layer->meta_size) || size > (uint64_t)SIZE_MAX)
        return false;
    if (!fault_probe_read(pixels, (size_t)(((h - 1) * img->stride + w) * 4)))
        return false;
    if (layer->meta_size && !fault_probe_read(layer->meta, layer->meta_size))
        return false;
    *stream_size = (size_t)size;
    return true;
}

static void pvx_fill_layer_chunk(uint8_t *c, const pvx_layer_desc *layer, const rst_image *img,
                                 const pvx_layer_plan *plan, uint32_t file_kind, uint32_t meta_offset)
{
    for (int i = 0; i < 92; ++i)
        c[i] = 0;
    pvx_put_head(c, 0x01, 92);
    pvx_put_u16(c + 4, (uint16_t)pvx_clamp_position(layer->left));
    pvx_put_u16(c + 6, (uint16_t)pvx_clamp_position(layer->top));
    pvx_put_u16(c + 8, img->width);
    pvx_put_u16(c + 10, img->height);
    c[12] = plan->mode;
    c[13] = plan->plane_count;
    pvx_put_u16(c + 16, layer->layer_word_1);
    pvx_put_u16(c + 18, file_kind == 2 ? layer->layer_word_2 : 0);
    for (int i = 0; i < 31 && layer->name[i]; ++i)
        pvx_put_u16(c + 20 + 2 * i, layer->name[i]);
    pvx_put_u32(c + 84, layer->meta_size);
    pvx_put_u32(c + 88, layer->meta_size ? meta_offset : 0);
}

static bool pvx_write_pieces(HANDLE file, pvx_layer_work *w, uint64_t stream_len)
{
    for (uint64_t at = 0; at < stream_len; at += pvx_piece_max) {
        uint32_t n = (uint32_t)(stream_len - at < pvx_piece_max ? stream_len - at : pvx_piece_max);
        pvx_copy_bytes(w->work[0], w->stream + at, n);
        uint8_t chunk[28];
        const uint8_t *payload = nullptr;
        uint32_t size = pvx_compress_piece(w->work, w->work_size, n, pvx_codec_level, chunk + 12, &payload);
        pvx_put_head(chunk, 0x02, 28);
        pvx_put_u32(chunk + 4, size);
        pvx_put_u32(chunk + 8, n);
        if (!pvx_write_all(file, chunk, 28) || !pvx_write_all(file, payload, size))
            return false;
    }
    return true;
}

static bool pvx_write_layer(HANDLE file, const pvx_layer_desc *layer, uint32_t file_kind)
{
    size_t stream_size = 0;
    pvx_layer_work w = {};
    w.image = layer->image;
    bool ok = false;
    do {
        uint32_t *pixels = pvx_sys.lock(&w.image, 0);
        if (!pixels)
            break;
        w.locked = true;
        if (!pvx_layer_fits(&w.image, pixels, layer, &stream_size))
            break;
        w.work_size = (uint32_t)((stream_size < pvx_piece_max ? stream_size : pvx_piece_max) + 2048);
        if (!pvx_alloc_stream(&w, stream_size))
            break;
        w.work[0] = (uint8_t *)pvx_sys.alloc_fixed(w.work_size);
        w.work[1] = w.work[0] ? (uint8_t *)pvx_sys.alloc_fixed(w.work_size) : nullptr;
        if (!w.work[1])
            break;

        pvx_layer_plan plan;
        pvx_build_layer_stream(pixels, w.image.width, w.image.height, w.image.stride, w.stream, &plan);
        pvx_sys.unlock(&w.image, 0);
        w.locked = false;

        uint64_t stream_len = plan.pixel_bytes;
        if (layer->meta_size) {
            pvx_copy_bytes(w.stream + stream_len, (const uint8_t *)layer->meta, layer->meta_size);
            stream_len += layer->meta_size;
        }
        uint8_t chunk[92];
        pvx_fill_layer_chunk(chunk, layer, &w.image, &plan, file_kind, (uint32_t)plan.pixel_bytes);
        if (!pvx_write_all(file, chunk, 92))
            break;
        ok = pvx_write_pieces(file, &w, stream_len);
    } while (false);
    pvx_release(&w);
    return ok;
}

// What can be known before the first byte is checked before it is written, so that a refusal leaves the
// caller's new file empty and the file it would replace as it was: the size and stride of a record whose
// size the lock keeps (every kind but a DIB section, which the lock refreshes from its bitmap) and the
// metadata block. pvx_layer_fits checks the locked record again.
static bool pvx_refused_before_writing(const pvx_layer_desc *layer)
{
    const rst_image *img = &layer->image;
    if (layer->meta_size && !fault_probe_read(layer->meta, layer->meta_size))
        return true;
    return (img->kind & RST_KIND_MASK) != RST_KIND_DIB && !pvx_size_fits(img, layer->meta_size);
}

int pvx_write_handle(const pvx_layer_desc *layers, HANDLE file, pvx_save_options *options)
{
    pvx_save_options unused = {};
    if (!options)
        options = &unused;
    options->status = PVX_STATUS_OK;
    if (!layers)
        return 0;
    if (!file || file == INVALID_HANDLE_VALUE) {
        options->status = PVX_STATUS_CREATE_FAILED;
        return 0;
    }
    if (pvx_refused_before_writing(&layers[0])) {
        options->status = PVX_STATUS_FAILED;
        return 0;
    }
    uint32_t file_kind = options->kind_selector == 1 ? 3 : options->kind_selector == 2 ? 2 : 1;
    uint8_t header[16];
    static const char magic[4] = {'_', 'P', 'V', 'X'};
    pvx_copy_bytes(header, (const uint8_t *)magic, 4);
    pvx_put_u32(header + 4, 16);
    pvx_put_u32(header + 8, 0x00030010u);
    pvx_put_u32(header + 12, file_kind);
    uint8_t note_head[4];
    uint32_t note_len = sizeof pvx_creator_note - 1;
    pvx_put_head(note_head, 0xFE, 4 + note_len);
    uint8_t end[4];
    pvx_put_head(end, 0xFF, 4);

    bool ok = pvx_write_all(file, header, 16) && pvx_write_all(file, note_head, 4) &&
              pvx_write_all(file, pvx_creator_note, note_len) && pvx_write_layer(file, &layers[0], file_kind) &&
              pvx_write_all(file, end, 4);
    if (!ok) {
        options->status = PVX_STATUS_FAILED;
        return 0;
    }
    return 1;
}
