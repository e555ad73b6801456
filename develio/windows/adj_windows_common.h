// Helpers of the Curves and Sharpness dialog procedures.
#pragma once
#include <windows.h>

#include "fader.h"

// Returns TRUE after storing result as the message's result (for messages that SendMessage reads).
INT_PTR adj_dlg_result(HWND window, LONG_PTR result);
// The messages both windows answer alike (destroy, help key, mouse moves, fader timer, dock). True
// when message was one of them, with the dialog procedure's return value in result.
bool adj_dlg_common(HWND window, UINT message, fader_state *fader, HWND *handle, INT_PTR *result);
// Destroys an older instance kept in *handle and records window there.
void adj_replace_window(HWND *handle, HWND window);
