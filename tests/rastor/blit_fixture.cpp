// Guard-page images and helpers shared by the blit, resample and sprite tests.
#include "blit_fixture.h"

#include <string.h>

#include "fault_guard.h"

static size_t page_size()
{
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    return si.dwPageSize;
}

guarded_image::guarded_image(int32_t w, int32_t h, int32_t pad, fence where) : img(), base_(nullptr)
{
    const size_t page = page_size();
    const size_t stride = (size_t)(w + pad);
    const size_t bytes = stride * (size_t)h * 4;
    const size_t pages = (bytes + page - 1) / page;
    // One reserved (inaccessible) page on each side of the committed block.
    base_ = VirtualAlloc(nullptr, (pages + 2) * page, MEM_RESERVE, PAGE_NOACCESS);
    char *block =
        static_cast<char *>(VirtualAlloc(static_cast<char *>(base_) + page, pages * page, MEM_COMMIT, PAGE_READWRITE));
    char *first = where == fence_after ? block + pages * page - bytes : block;
    img.width = (uint32_t)w;
    img.height = (uint32_t)h;
    img.stride = (uint32_t)stride;
    img.pixels = reinterpret_cast<uint32_t *>(first);
    img.kind = RST_KIND_MEM;
    img.bits_per_pixel = 32;
    img.byte_size = (uint32_t)bytes;
    fill(0);
    for (int32_t y = 0; y < h; y++)
        for (size_t x = (size_t)w; x < stride; x++)
            img.pixels[(size_t)y * stride + x] = guarded_sentinel;
}

guarded_image::~guarded_image()
{
    if (base_)
        VirtualFree(base_, 0, MEM_RELEASE);
}

void guarded_image::fill(uint32_t v)
{
    for (uint32_t y = 0; y < img.height; y++)
        for (uint32_t x = 0; x < img.width; x++)
            img.pixels[(size_t)y * img.stride + x] = v;
}

uint32_t test_rand(uint32_t *state)
{
    uint32_t x = *state ? *state : 0x9E3779B9u;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    *state = x;
    return x;
}

void guarded_image::fill_random(uint32_t seed)
{
    static const uint8_t special[] = {0, 127, 128, 255};
    uint32_t st = seed * 2654435761u + 1;
    for (uint32_t y = 0; y < img.height; y++)
        for (uint32_t x = 0; x < img.width; x++) {
            uint32_t v = 0;
            for (int b = 0; b < 4; b++) {
                uint32_t r = test_rand(&st);
                uint32_t byte = (r & 3) == 0 ? special[(r >> 2) & 3] : (r >> 8) & 255;
                v |= byte << (8 * b);
            }
            img.pixels[(size_t)y * img.stride + x] = v;
        }
}

bool guarded_image::padding_intact() const
{
    for (uint32_t y = 0; y < img.height; y++)
        for (uint32_t x = img.width; x < img.stride; x++)
            if (img.pixels[(size_t)y * img.stride + x] != guarded_sentinel)
                return false;
    return true;
}

bool guarded_image::same_rect(const guarded_image &o, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const
{
    for (int32_t y = y1; y <= y2; y++)
        for (int32_t x = x1; x <= x2; x++)
            if (at(x, y) != o.at(x, y))
                return false;
    return true;
}

bool run_guarded(void (*fn)(void *), void *arg)
{
    return fault_call_guarded(fn, arg, nullptr) == 1;
}
