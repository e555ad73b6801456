// Test helper: writes .lnk files through the shell-link object.
#pragma once
#include <string>

// Saves a shortcut at lnk_path pointing to target (no path at all when target is null). Returns success.
// Initialises COM around its own work.
bool test_make_shortcut(const std::wstring &lnk_path, const wchar_t *target);
