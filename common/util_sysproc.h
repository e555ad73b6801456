// Optional system functions, looked up at run time in DLLs of the system folder only.
#pragma once
#include <windows.h>

// The address of name in the system DLL dll (a bare file name such as L"user32.dll"), or null when
// the DLL or the function is missing. A DLL not yet in the process is loaded from the system folder
// only, never along the search path. The result stays valid for the life of the process.
void *util_system_proc(const wchar_t *dll, const char *name);

// The same, typed: auto fn = util_system_fn<decltype(&SomeCall)>(L"kernel32.dll", "SomeCall").
template <class Fn> inline Fn util_system_fn(const wchar_t *dll, const char *name)
{
    return reinterpret_cast<Fn>(util_system_proc(dll, name));
}
