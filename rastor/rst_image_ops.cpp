// Whole-image copy and resize.
#include "rst_image_ops.h"
#include "rst_blit.h"
#include "rst_internal.h"
#include "rst_kernels.h"
#include "fault_guard.h"

#include <stdlib.h>

static int copy_pixels(rst_image *dst, rst_image *src)
{
    bool dst_locked = rst_lock(dst, 0) != nullptr;
    bool src_locked = rst_lock(src, 0) != nullptr;
    bool done = false;
    if (dst_locked && src_locked && dst->width == src->width && dst->stride == src->stride &&
        dst->height == src->height && dst->stride == dst->width && src->stride == src->width) {
        rst_k_copy_bytes(dst->pixels, src->pixels, dst->width * dst->height * 4);
        done = true;
    }
    if (src_locked)
        rst_unlock(src, 0);
    if (dst_locked)
        rst_unlock(dst, 0);
    if (!done)
        rst_stretch_copy(dst, 0, 0, (int32_t)src->width - 1, (int32_t)src->height - 1, src, 0, 0,
                         (int32_t)src->width - 1, (int32_t)src->height - 1, 0);
    return 1;
}

int rst_image_copy(rst_image *dst, const rst_image *src_in)
{
    rst_image *src = const_cast<rst_image *>(src_in); // refresh and lock re-read the record
    if (!rst_enter_image(src) || !rst_enter_image(dst))
        return 0;
    if (!rst_image_refresh(src))
        return 0;
    if (dst == src)
        return 1;
    if (!(rst_image_refresh(dst) && dst->width == src->width && dst->height == src->height)) {
        if (rst_image_is_valid(dst))
            rst_image_free(dst);
        if (!rst_image_create(dst, (int32_t)src->width, (int32_t)src->height))
            return 0;
        rst_image_refresh(dst);
    }
    if (dst->pixels == src->pixels && dst->stride == src->stride)
        return 1; // the same pixels under two records
    if (!rst_pixels_overlap(dst, src))
        return copy_pixels(dst, src);

    // Records sharing part of their pixels (a view and its parent, say): copying row by row
    // would read rows already overwritten, so the source goes through a private copy first.
    const size_t row_bytes = (size_t)src->width * 4;
    uint32_t *tmp = (uint32_t *)malloc(row_bytes * src->height);
    if (!tmp)
        return 0;
    if (rst_lock(src, 0)) {
        for (uint32_t y = 0; y < src->height; ++y)
            rst_k_copy_bytes(tmp + (size_t)y * src->width, src->pixels + (size_t)y * src->stride, (uint32_t)row_bytes);
        rst_unlock(src, 0);
    }
    rst_image mem = {};
    mem.width = src->width;
    mem.height = src->height;
    mem.stride = src->width;
    mem.pixels = tmp;
    mem.kind = RST_KIND_MEM;
    mem.bits_per_pixel = 32;
    int r = copy_pixels(dst, &mem);
    free(tmp);
    return r;
}

namespace {

struct resample_job {
    rst_image *dst, *src;
    int32_t old_w, old_h;
    uint32_t flags;
};

} // namespace

static void resample_body(void *arg)
{
    resample_job *j = (resample_job *)arg;
    rst_image_refresh(j->dst);
    rst_image_refresh(j->src);
    rst_resample(j->dst, 0, 0, (int32_t)j->dst->width - 1, (int32_t)j->dst->height - 1, j->src, j->old_w - 1,
                 j->old_h - 1, j->flags);
}

int rst_image_resize(rst_image *img, int32_t new_w, int32_t new_h, int32_t quality)
{
    rst_thread_ctx *ctx = rst_enter_image(img);
    if (!ctx)
        return 0;
    ctx->status = RST_ST_OK;
    if (new_w < 1 || new_h < 1)
        return 0;
    if (!rst_image_refresh(img)) {
        if (rst_image_is_valid(img))
            rst_image_free(img);
        return rst_image_create(img, new_w, new_h);
    }
    if ((int32_t)img->width == new_w && (int32_t)img->height == new_h)
        return 1;
    const int32_t old_w = (int32_t)img->width, old_h = (int32_t)img->height;

    rst_image tmp = {};
    if (!rst_image_create(&tmp, new_w, new_h))
        return 0;
    rst_image_refresh(&tmp);
    const bool reduced = (int32_t)tmp.width != new_w || (int32_t)tmp.height != new_h;
    // A fault ends the resampling where it happened; what was drawn by then is kept.
    resample_job job = {&tmp, img, old_w, old_h, quality == 2 ? (uint32_t)RST_F_QUALITY : 0u};
    fault_call_guarded(resample_body, &job, nullptr);
    rst_image_free(img);
    *img = tmp;
    return reduced ? 99 : 1;
}
