// Config's answer to a fault caught inside one of its dialogs.
#pragma once
#include <windows.h>

#include "wnd_guard.h"

// The fault handler Config installs as wnd_fault_handler: it sets cfg_fault_caught and ends the dialog
// that faulted, so the command goes on to its end and then answers as after any other fault.
void cfg_dialog_fault(const fault_info *info, HWND dialog, UINT msg);
