// The faulting window of the test build DevelioFaults.exe, shared by that program and its tests, and
// the faults it raises, which the in-process guard tests raise inside dialogs the same way.
#pragma once
#include <windows.h>
#include <stdint.h>

// The window's class; the shipped program never has one.
static const wchar_t fault_probe_class[] = L"Develio_FaultProbe";
// The caption of its dialog twin, a hidden dialog of the same test build that faults the same way.
static const wchar_t fault_probe_dialog_caption[] = L"Develio Fault Probe";
// Sent or posted to it, wParam: 1 write to address 0, 2 integer divide by zero, 3 a
// non-continuable exception.
static const UINT fault_probe_message = WM_APP + 0x7F0;
// The code of the non-continuable exception of kind 3.
static const DWORD fault_probe_fatal_code = 0xE0000DE5u;

// Raises the fault of the given kind (see fault_probe_message); any other kind raises nothing.
inline void fault_probe_raise(WPARAM kind)
{
    static volatile int *volatile null_target = nullptr;
    static volatile int zero_divisor = 0;
    if (kind == 1)
        *null_target = 1;
    else if (kind == 2)
        null_target = reinterpret_cast<int *>((intptr_t)(10 / zero_divisor));
    else if (kind == 3)
        RaiseException(fault_probe_fatal_code, EXCEPTION_NONCONTINUABLE, 0, nullptr);
}
