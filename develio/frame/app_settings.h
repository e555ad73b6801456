// settings.bin: Develio's three user-interface switches in the settings folder.
#pragma once
#include <stdint.h>
#include <stddef.h>

#include "app_state.h"

enum { APP_SETTINGS_BYTES = 7 };

// Reads settings.bin from app_settings_folder into app_settings. Returns 1 when seven bytes were
// read; whatever happens the switches are valid afterwards (0 where nothing was read).
int cfg_load_settings();
// Writes app_settings (with the current version) as exactly seven bytes through file_replace_bytes
// (a new file "settings.bin.new" checked on its handle, renamed over settings.bin). Returns 1 on success; on failure
// settings.bin is as it was.
int cfg_save_settings();

// The byte form: decode fills *out from what the file held (n bytes) and returns the number of
// bytes taken (0 when the version is wrong or fewer than four bytes were there); encode writes
// seven bytes.
size_t cfg_settings_decode(const uint8_t *bytes, size_t n, app_settings_record *out);
void cfg_settings_encode(const app_settings_record *in, uint8_t out[APP_SETTINGS_BYTES]);
