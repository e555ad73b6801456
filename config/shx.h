// Installing the suite's shell extension (kdsshell.dll) into the Windows folder and registering it.
#pragma once
#include <windows.h>
#include <stdint.h>

// A file version: major, minor, third and fourth part.
struct shx_version {
    uint16_t part[4];
};

// Reads the fixed version of a file. 1 when read, else 0.
int shx_file_version(shx_version *out, const wchar_t *path);

// 1 when the registered extension file exists and has the version of the one in Config's folder.
int shx_is_current();

// Removes the old registration, copies the DLL from Config's folder into the Windows folder and
// registers it. 1 installed; -1 the copy replaces the old one at the next restart; 0 failed.
int shx_install();

// Schedules existing_path to replace new_path at the next restart. Non-zero when scheduled.
int fs_replace_at_reboot(const wchar_t *new_path, const wchar_t *existing_path);
