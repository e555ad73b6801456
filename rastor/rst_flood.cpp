// The corner flood fill: makes the background around a picture transparent.
#include <windows.h>
#include <string.h>

#include "rst_fill.h"
#include "rst_internal.h"

namespace {

struct flood_pair {
    int32_t x, y;
};

enum : uint32_t {
    flood_local_pairs = 4096,
    flood_max_grow_from = 1048576, // a stack above this many pairs stops the fill instead of growing
};

struct flood_stack {
    flood_pair *pairs;
    uint32_t count, capacity;
    bool allocated;
};

// Doubles the stack; false when it may not or cannot grow.
bool flood_grow(flood_stack *s)
{
    if (s->capacity > flood_max_grow_from)
        return false;
    flood_pair *bigger = static_cast<flood_pair *>(
        GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, (SIZE_T)s->capacity * 2 * sizeof(flood_pair)));
    if (!bigger)
        return false;
    memcpy(bigger, s->pairs, (size_t)s->count * sizeof(flood_pair));
    if (s->allocated)
        GlobalFree(s->pairs);
    s->pairs = bigger;
    s->allocated = true;
    s->capacity *= 2;
    return true;
}

bool flood_push(flood_stack *s, int32_t x, int32_t y)
{
    if (s->count == s->capacity && !flood_grow(s))
        return false;
    s->pairs[s->count].x = x;
    s->pairs[s->count].y = y;
    ++s->count;
    return true;
}

} // namespace

void rst_flood_clear_corner(rst_image *img)
{
    rst_get_thread_ctx()->status = RST_ST_OK;
    if (img->width < 1 || img->height < 1)
        return;
    const uint32_t fill = 0xFFFFFFFFu;
    uint32_t seed = img->pixels[0];
    if (seed == fill)
        return;
    int32_t w = (int32_t)img->width, h = (int32_t)img->height;
    flood_pair local[flood_local_pairs];
    flood_stack s = {local, 0, flood_local_pairs, false};
    flood_push(&s, 0, 0);
    bool ok = true;
    while (ok && s.count) {
        flood_pair p = s.pairs[--s.count];
        int32_t x = p.x < 0 ? 0 : p.x >= w ? w - 1 : p.x;
        int32_t y = p.y < 0 ? 0 : p.y >= h ? h - 1 : p.y;
        uint32_t *row = rst_row(img, y);
        uint32_t *above = y > 0 ? rst_row(img, y - 1) : nullptr;
        uint32_t *below = y < h - 1 ? rst_row(img, y + 1) : nullptr;
        while (x > 0 && row[x - 1] == seed)
            --x;
        // Each span starts with nothing pushed above or below: a flag left over from the previous
        // span would skip the first run beside this one.
        bool pushed_above = false, pushed_below = false;
        for (; ok && x < w && row[x] == seed; ++x) {
            row[x] = fill;
            if (above) {
                if (!pushed_above && above[x] == seed) {
                    ok = flood_push(&s, x, y - 1);
                    pushed_above = true;
                } else if (pushed_above && above[x] != seed) {
                    pushed_above = false;
                }
            }
            if (below && ok) {
                if (!pushed_below && below[x] == seed) {
                    ok = flood_push(&s, x, y + 1);
                    pushed_below = true;
                } else if (pushed_below && below[x] != seed) {
                    pushed_below = false;
                }
            }
        }
    }
    if (s.allocated)
        GlobalFree(s.pairs);
}
