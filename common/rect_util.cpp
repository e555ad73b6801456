// Rectangle helpers on RECT records, each body run under the fault guard.
#include "rect_util.h"

#include "fault_guard.h"

#include <stdint.h>

// Arguments and result of one guarded operation. The bodies hold no objects with destructors: a fault
// leaves them by a jump.
struct rect_job {
    RECT *r;
    const RECT *a;
    const RECT *b;
    int x1, y1, x2, y2;
    RECT *result;
};

// Coordinates move with two's-complement wrap-around, as the system's own rectangle calls do, instead of
// signed overflow.
static LONG rect_add(LONG v, int d)
{
    return (LONG)(int32_t)((uint32_t)v + (uint32_t)d);
}

static LONG rect_sub(LONG v, int d)
{
    return (LONG)(int32_t)((uint32_t)v - (uint32_t)d);
}

static RECT rect_make_ordered(LONG x1, LONG y1, LONG x2, LONG y2)
{
    RECT o;
    o.left = x1 < x2 ? x1 : x2;
    o.right = x1 < x2 ? x2 : x1;
    o.top = y1 < y2 ? y1 : y2;
    o.bottom = y1 < y2 ? y2 : y1;
    return o;
}

static bool rect_same(const RECT &p, const RECT &q)
{
    return p.left == q.left && p.top == q.top && p.right == q.right && p.bottom == q.bottom;
}

static bool rect_empty(const RECT &p)
{
    return p.right <= p.left || p.bottom <= p.top;
}

// Normalised copy of *in; *in itself is rewritten only when its corners were reversed, so a normalised
// rectangle in read-only memory is accepted.
static RECT rect_read_normalized(const RECT *in)
{
    RECT v = *in;
    RECT n = rect_make_ordered(v.left, v.top, v.right, v.bottom);
    if (!rect_same(v, n))
        *const_cast<RECT *>(in) = n;
    return n;
}

static void rect_body_offset16(void *arg)
{
    rect_job *job = static_cast<rect_job *>(arg);
    RECT v = *job->r;
    v.left = rect_add(v.left, 16);
    v.top = rect_add(v.top, 16);
    v.right = rect_add(v.right, 16);
    v.bottom = rect_add(v.bottom, 16);
    *job->r = v;
    job->result = job->r;
}

static void rect_body_set_ordered(void *arg)
{
    rect_job *job = static_cast<rect_job *>(arg);
    *job->r = rect_make_ordered(job->x1, job->y1, job->x2, job->y2);
    job->result = job->r;
}

static void rect_body_normalize(void *arg)
{
    rect_job *job = static_cast<rect_job *>(arg);
    rect_read_normalized(job->r);
    job->result = job->r;
}

static void rect_body_union(void *arg)
{
    rect_job *job = static_cast<rect_job *>(arg);
    RECT a = rect_read_normalized(job->a);
    RECT b = rect_read_normalized(job->b);
    RECT o;
    if (rect_empty(a)) {
        o = b;
    } else if (rect_empty(b)) {
        o = a;
    } else {
        o.left = a.left < b.left ? a.left : b.left;
        o.top = a.top < b.top ? a.top : b.top;
        o.right = a.right > b.right ? a.right : b.right;
        o.bottom = a.bottom > b.bottom ? a.bottom : b.bottom;
    }
    *job->r = o;
    job->result = job->r;
}

static void rect_body_intersect(void *arg)
{
    rect_job *job = static_cast<rect_job *>(arg);
    RECT a = rect_read_normalized(job->a);
    RECT b = rect_read_normalized(job->b);
    RECT o = {0, 0, 0, 0};
    if (rect_empty(a) || rect_empty(b)) {
        *job->r = o;
        job->result = job->r;
        return;
    }
    o.left = a.left > b.left ? a.left : b.left;
    o.top = a.top > b.top ? a.top : b.top;
    o.right = a.right < b.right ? a.right : b.right;
    o.bottom = a.bottom < b.bottom ? a.bottom : b.bottom;
    if (o.left > o.right || o.top > o.bottom) {
        RECT zero = {0, 0, 0, 0};
        *job->r = zero;
        return; // disjoint: an empty result and a failure
    }
    *job->r = o;
    job->result = job->r;
}

static void rect_body_inflate(void *arg)
{
    rect_job *job = static_cast<rect_job *>(arg);
    RECT v = *job->r;
    RECT n = rect_make_ordered(v.left, v.top, v.right, v.bottom);
    n.left = rect_sub(n.left, job->x1);
    n.top = rect_sub(n.top, job->y1);
    n.right = rect_add(n.right, job->x1);
    n.bottom = rect_add(n.bottom, job->y1);
    *job->r = n;
    job->result = job->r;
}

static RECT *rect_run(fault_body body, rect_job *job)
{
    job->result = nullptr;
    if (!fault_call_guarded(body, job, nullptr))
        return nullptr;
    return job->result;
}

RECT *rect_offset16(RECT *r)
{
    if (!r)
        return nullptr;
    rect_job job = {};
    job.r = r;
    return rect_run(rect_body_offset16, &job);
}

RECT *rect_set_ordered(RECT *r, int x1, int y1, int x2, int y2)
{
    if (!r)
        return nullptr;
    rect_job job = {};
    job.r = r;
    job.x1 = x1;
    job.y1 = y1;
    job.x2 = x2;
    job.y2 = y2;
    return rect_run(rect_body_set_ordered, &job);
}

RECT *rect_normalize(RECT *r)
{
    if (!r)
        return nullptr;
    rect_job job = {};
    job.r = r;
    return rect_run(rect_body_normalize, &job);
}

RECT *rect_union(const RECT *a, const RECT *b, RECT *out)
{
    if (!a || !b || !out)
        return nullptr;
    rect_job job = {};
    job.a = a;
    job.b = b;
    job.r = out;
    return rect_run(rect_body_union, &job);
}

RECT *rect_intersect(const RECT *a, const RECT *b, RECT *out)
{
    if (!a || !b || !out)
        return nullptr;
    rect_job job = {};
    job.a = a;
    job.b = b;
    job.r = out;
    return rect_run(rect_body_intersect, &job);
}

RECT *rect_inflate(RECT *r, int dx, int dy)
{
    if (!r)
        return nullptr;
    rect_job job = {};
    job.r = r;
    job.x1 = dx;
    job.y1 = dy;
    return rect_run(rect_body_inflate, &job);
}
