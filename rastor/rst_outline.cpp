// Rectangle outlines drawn from four lines that meet without overlapping.
#include "rst_shapes.h"
#include "rst_shape_util.h"

typedef int (*line_fn)(rst_image *, int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t);

// Corners sorted, x1 < x2 and y1 < y2. Each edge leaves out one end so that a composited
// outline blends every pixel exactly once.
static int outline_edges(rst_image *img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t c, uint32_t flags,
                         line_fn line)
{
    int64_t sum = line(img, x1 + 1, y1, x2, y1, c, flags);
    sum += line(img, x2, y1 + 1, x2, y2, c, flags);
    sum += line(img, x1, y2, x2 - 1, y2, c, flags);
    sum += line(img, x1, y1, x1, y2 - 1, c, flags);
    return rst_saturate_count(sum) | 1;
}

static void sort_corners(int32_t *x1, int32_t *y1, int32_t *x2, int32_t *y2)
{
    if (*x1 > *x2) {
        int32_t t = *x1;
        *x1 = *x2;
        *x2 = t;
    }
    if (*y1 > *y2) {
        int32_t t = *y1;
        *y1 = *y2;
        *y2 = t;
    }
}

int rst_draw_rect(rst_image *img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t value, uint32_t flags)
{
    if (x1 == x2 || y1 == y2)
        return rst_draw_line(img, x1, y1, x2, y1, value, flags);
    sort_corners(&x1, &y1, &x2, &y2);
    return outline_edges(img, x1, y1, x2, y2, value, flags, rst_draw_line);
}

int rst_draw_rect_blend(rst_image *img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, uint32_t flags)
{
    if (x1 == x2 || y1 == y2)
        return rst_draw_line_blend(img, x1, y1, x2, y1, colour, flags);
    if ((colour >> 24) == 0)
        return rst_draw_rect(img, x1, y1, x2, y2, colour, flags);
    sort_corners(&x1, &y1, &x2, &y2);
    return outline_edges(img, x1, y1, x2, y2, colour, flags, rst_draw_line_blend);
}
