// The fault guard around Config's dialog procedures.
#pragma once
#include <windows.h>

typedef INT_PTR (*cfg_dialog_body)(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);

// Runs body for one message under the fault guard. A caught fault sets cfg_fault_caught, ends the
// dialog and answers 0.
INT_PTR cfg_dialog_guarded(cfg_dialog_body body, HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
