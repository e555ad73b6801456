// A family of plug-in DLLs for Config's tests, one per behaviour, chosen by KDS_PLUGIN_KIND:
// 1 valid, 2 too old, 3 faulting in its information call, 4 another type that also changes the
// floating-point state, 5 unterminated name, 6 filter entry point only, 7 faulting About, 8 information
// call and About that call themselves until the stack is gone, 9 information call and About that never
// return.
#include <windows.h>
#include <float.h>
#include <stdint.h>
#include <xmmintrin.h>

#ifndef KDS_PLUGIN_KIND
#error KDS_PLUGIN_KIND must be set
#endif

struct plugin_info {
    uint32_t unused0;
    uint32_t interface_version;
    uint32_t unused8;
    uint32_t unusedC;
    wchar_t name[504];
};

[[maybe_unused]] static void plugin_set_name(plugin_info *info, const wchar_t *name)
{
    int i = 0;
    for (; name[i] && i < 503; ++i)
        info->name[i] = name[i];
    info->name[i] = 0;
}

#define PLUGIN_EXPORT extern "C" __declspec(dllexport)

#if KDS_PLUGIN_KIND == 8
// Never set: it only keeps the compiler from seeing that the recursion has no end.
static volatile int plugin_bottom = 0;
#endif

#if KDS_PLUGIN_KIND == 6
PLUGIN_EXPORT uint32_t __cdecl flt_LoadImage(void *)
{
    return 0;
}
#else
PLUGIN_EXPORT uint32_t __cdecl plg_GetInfo(plugin_info *info)
{
#if KDS_PLUGIN_KIND == 8
    volatile char frame[512];
    frame[0] = (char)info->unused0;
    if (plugin_bottom)
        return (uint32_t)frame[0];
    return plg_GetInfo(info) + (uint32_t)frame[0];
#elif KDS_PLUGIN_KIND == 9
    (void)info;
    for (;;)
        Sleep(INFINITE);
#elif KDS_PLUGIN_KIND == 1 || KDS_PLUGIN_KIND == 7
    info->interface_version = 0x20029;
    plugin_set_name(info, L"Sample Filter");
    return 1;
#elif KDS_PLUGIN_KIND == 2
    info->interface_version = 0x20028;
    plugin_set_name(info, L"Old Effects");
    return 4;
#elif KDS_PLUGIN_KIND == 3
    info->interface_version = 0x20029;
    volatile int *volatile target = nullptr; // a write through null
    *target = (int)info->unused0;
    return 1;
#elif KDS_PLUGIN_KIND == 4
    info->interface_version = 0x3000A;
    plugin_set_name(info, L"Hybrid Tool");
    // Leaves the rounding mode changed, as careless plug-ins do.
    _mm_setcsr((_mm_getcsr() & ~0x6000u) | 0x6000u);
    _controlfp(_RC_CHOP, _MCW_RC);
    return 8;
#elif KDS_PLUGIN_KIND == 5
    info->interface_version = 0x20029;
    for (int i = 0; i < 504; ++i)
        info->name[i] = L'A';
    return 2;
#endif
}

PLUGIN_EXPORT uint32_t __cdecl plg_About(HWND dialog)
{
#if KDS_PLUGIN_KIND == 8
    volatile char frame[512];
    frame[0] = (char)(uintptr_t)dialog;
    if (plugin_bottom)
        return (uint32_t)frame[0];
    return plg_About(dialog) + (uint32_t)frame[0];
#elif KDS_PLUGIN_KIND == 9
    for (;;)
        Sleep(INFINITE);
#endif
#if KDS_PLUGIN_KIND == 7
    volatile int *volatile target = nullptr; // a write through null
    *target = dialog ? 1 : 2;
#endif
    SetPropW(dialog, L"kds_plugin_about", (HANDLE)(uintptr_t)KDS_PLUGIN_KIND);
    return 1;
}

PLUGIN_EXPORT uint32_t __cdecl plg_Configure(HWND dialog)
{
    SetPropW(dialog, L"kds_plugin_configure", (HANDLE)(uintptr_t)KDS_PLUGIN_KIND);
    return 1;
}
#endif
