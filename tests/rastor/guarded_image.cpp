// The engine tests' image fixture: sentinel frame and page fences.
#include "guarded_image.h"

#include <windows.h>

#include "fault_guard.h"
#include "test_util.h"

static size_t page_size()
{
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    return si.dwPageSize;
}

guarded_image::guarded_image(int32_t width, int32_t height, uint32_t fill_word, int32_t frame_px, fence where)
    : w(width), h(height), frame(frame_px), stride(width + 2 * frame_px), img(), base_(nullptr), block_(nullptr),
      words_((size_t)(width + 2 * frame_px) * (size_t)(height + 2 * frame_px))
{
    const size_t page = page_size();
    const size_t bytes = words_ * 4;
    const size_t pages = bytes ? (bytes + page - 1) / page : 1;
    // One reserved (inaccessible) page on each side of the committed pages.
    base_ = VirtualAlloc(nullptr, (pages + 2) * page, MEM_RESERVE, PAGE_NOACCESS);
    char *committed =
        static_cast<char *>(VirtualAlloc(static_cast<char *>(base_) + page, pages * page, MEM_COMMIT, PAGE_READWRITE));
    block_ = reinterpret_cast<uint32_t *>(where == fence_after ? committed + pages * page - bytes : committed);
    for (size_t i = 0; i < words_; ++i)
        block_[i] = frame_word(i);
    img.width = (uint32_t)w;
    img.height = (uint32_t)h;
    img.stride = (uint32_t)stride;
    img.pixels = block_ + (size_t)frame * stride + frame;
    img.kind = RST_KIND_MEM;
    img.bits_per_pixel = 32;
    img.byte_size = (uint32_t)((size_t)stride * h * 4);
    fill(fill_word);
}

guarded_image::~guarded_image()
{
    if (base_)
        VirtualFree(base_, 0, MEM_RELEASE);
}

void guarded_image::fill(uint32_t v)
{
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++)
            at(x, y) = v;
}

void guarded_image::fill_random(uint32_t seed)
{
    static const uint8_t special[] = {0, 127, 128, 255};
    test_xorshift st = {seed * 2654435761u + 1};
    if (!st.s) // a zero state would stay zero
        st.s = 0x9E3779B9u;
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            uint32_t v = 0;
            for (int b = 0; b < 4; b++) {
                uint32_t r = st.next();
                uint32_t byte = (r & 3) == 0 ? special[(r >> 2) & 3] : (r >> 8) & 255;
                v |= byte << (8 * b);
            }
            at(x, y) = v;
        }
}

bool guarded_image::frame_intact() const
{
    for (size_t i = 0; i < words_; ++i) {
        int32_t x = (int32_t)(i % (size_t)stride) - frame, y = (int32_t)(i / (size_t)stride) - frame;
        bool inside = x >= 0 && x < w && y >= 0 && y < h;
        if (!inside && block_[i] != frame_word(i))
            return false;
    }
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

std::vector<uint32_t> guarded_image::pixels() const
{
    std::vector<uint32_t> v;
    v.reserve((size_t)w * h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            v.push_back(at(x, y));
    return v;
}

std::vector<uint32_t> guarded_image::block() const
{
    return std::vector<uint32_t>(block_, block_ + words_);
}

std::set<std::pair<int, int>> guarded_image::changed(uint32_t background) const
{
    std::set<std::pair<int, int>> out;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (at(x, y) != background)
                out.insert({x, y});
    return out;
}

bool run_guarded(void (*fn)(void *), void *arg)
{
    return fault_call_guarded(fn, arg, nullptr) == 1;
}
