// Bytes placed so that they end where a page without access begins: a read past them faults.
#pragma once
#include <windows.h>

#include <string.h>

#include <string>

struct guarded_bytes {
    explicit guarded_bytes(const std::string &content)
    {
        pages = (content.size() + 4095) / 4096 + 1;
        base =
            static_cast<unsigned char *>(VirtualAlloc(nullptr, pages * 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD old;
        VirtualProtect(base + (pages - 1) * 4096, 4096, PAGE_NOACCESS, &old);
        data = base + (pages - 1) * 4096 - content.size();
        memcpy(data, content.data(), content.size());
    }
    ~guarded_bytes() { VirtualFree(base, 0, MEM_RELEASE); }
    guarded_bytes(const guarded_bytes &) = delete;
    guarded_bytes &operator=(const guarded_bytes &) = delete;
    unsigned char *base = nullptr, *data = nullptr;
    size_t pages = 0;
};
