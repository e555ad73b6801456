// Engine core: image creation and release, and the thread-slot lookup, beside plain baselines.
#include <windows.h>
#include <stdio.h>

#include "rst_core.h"
#include "timing.h"

namespace {

struct size_arg {
    int w, h;
};

void create_free(void *a)
{
    size_arg *s = static_cast<size_arg *>(a);
    rst_image img = {};
    rst_image_create(&img, s->w, s->h);
    rst_image_free(&img);
}

void alloc_free(void *a)
{
    size_arg *s = static_cast<size_arg *>(a);
    void *p = VirtualAlloc(nullptr, (SIZE_T)s->w * s->h * 4, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    VirtualFree(p, 0, MEM_RELEASE);
}

const int lookups = 1000000;

void ctx_lookups(void *)
{
    for (int i = 0; i < lookups; ++i) {
        volatile rst_thread_ctx *c = rst_get_thread_ctx();
        (void)c;
    }
}

CRITICAL_SECTION cs;
void cs_enter_leave(void *)
{
    for (int i = 0; i < lookups; ++i) {
        EnterCriticalSection(&cs);
        LeaveCriticalSection(&cs);
    }
}

} // namespace

int main()
{
    rst_init();
    printf("engine core (best of several runs; cpu level %d)\n", (int)rst_cpu_level);
    const size_arg sizes[] = {{256, 256}, {4096, 4096}};
    for (const size_arg &s : sizes) {
        size_arg arg = s;
        double t = bench_best_ms(create_free, &arg, 20);
        double base = bench_best_ms(alloc_free, &arg, 20);
        char name[64];
        snprintf(name, sizeof name, "rst_image_create+free %dx%d", s.w, s.h);
        bench_report(name, t * 1000.0, "VirtualAlloc+VirtualFree", base * 1000.0, "us");
    }
    InitializeCriticalSectionAndSpinCount(&cs, 4000);
    double t = bench_best_ms(ctx_lookups, nullptr, 5);
    double base = bench_best_ms(cs_enter_leave, nullptr, 5);
    bench_report("rst_get_thread_ctx per call", t * 1e6 / lookups, "critical section enter+leave", base * 1e6 / lookups,
                 "ns");
    DeleteCriticalSection(&cs);
    rst_shutdown();
    return 0;
}
