// The faulting window of the test build DevelioFaults.exe, shared by that program and its tests.
#pragma once
#include <windows.h>

// The window's class; the shipped program never has one.
static const wchar_t fault_probe_class[] = L"Develio_FaultProbe";
// Sent or posted to it, wParam: 1 write to address 0, 2 integer divide by zero, 3 a
// non-continuable exception.
static const UINT fault_probe_message = WM_APP + 0x7F0;
