// Run-time look-up of optional system functions.
#include "util_sysproc.h"

#include <wchar.h>

void *util_system_proc(const wchar_t *dll, const char *name)
{
    // A path would let the caller load from anywhere; only bare names of system DLLs are taken.
    if (!dll || !dll[0] || !name || wcschr(dll, L'\\') || wcschr(dll, L'/') || wcschr(dll, L':'))
        return nullptr;
    HMODULE module = GetModuleHandleW(dll);
    if (!module)
        module = LoadLibraryExW(dll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!module)
        return nullptr;
    return reinterpret_cast<void *>(GetProcAddress(module, name));
}
