// The result file: written new in the temporary folder, left to the caller to read and delete, and
// removed after half a minute when the caller never came.
#include "cfg_result.h"

#include <stdio.h>
#include <string.h>

#include "cfg_files.h"
#include "cfg_state.h"
#include "cfg_switches.h"
#include "file_safe.h"
#include "file_util.h"
#include "path_util.h"

int cfg_result_path(const wchar_t *tag, wchar_t *out)
{
    out[0] = 0;
    if (!cfg_tag_is_valid(tag))
        return 0;
    wchar_t name[CFG_RESULT_NAME_CHARS];
    if (swprintf(name, CFG_RESULT_NAME_CHARS, L"_kds_cfg.res.3f43.%ls.bin", tag) < 0)
        return 0;
    DWORD n = GetTempPathW(FILE_PATH_CHARS, out);
    if (n == 0 || n >= FILE_PATH_CHARS) {
        out[0] = 0;
        return 0;
    }
    path_join(out, name);
    return out[0] != 0;
}

// The identity of an open file: its volume and its number on that volume.
struct cfg_file_id {
    DWORD volume, index_high, index_low;
};

static bool cfg_file_identity(HANDLE file, cfg_file_id *id)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file, &info))
        return false;
    id->volume = info.dwVolumeSerialNumber;
    id->index_high = info.nFileIndexHigh;
    id->index_low = info.nFileIndexLow;
    return true;
}

// Removes what an earlier run (or anyone) left under the result's name, through a handle of the name
// itself: the temporary folder is the user's, and a link planted there must never make this elevated
// program delete or write whatever it points at. False when something is there that is not a plain
// file of that folder; true when the name is free now, or when it could not be opened at this moment
// (a polling caller may hold it), so that the creation decides.
static bool cfg_remove_stale_result(const wchar_t *path)
{
    // Only a plain file of one name that really lies at path, not somewhere a link leads to, may be
    // removed to make room for the answer.
    return file_delete_plain_at(path, 1) != 0;
}

// Creates the file new and writes the answer. The name lies in a folder that every program of the
// user can write to, so a file already there is removed first and never written through, and a link
// there is left alone (no answer is given then).
static bool cfg_create_result(const wchar_t *path, cfg_file_id *id)
{
    // The caller polls for the answer, so it may hold a stale file open at that moment and its removal
    // fail: the pair is tried again for a few seconds before the answer is given up.
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < CFG_RESULT_CREATE_TRIES && file == INVALID_HANDLE_VALUE; ++attempt) {
        if (attempt)
            Sleep(CFG_RESULT_CREATE_PAUSE_MS);
        if (!cfg_remove_stale_result(path))
            return false;
        file = file_create_new(path, 0);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            break; // anything but a file still there will not pass by waiting
    }
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool ok = cfg_file_identity(file, id);
    if (ok) {
        DWORD bytes = (DWORD)((wcslen(cfg_result_text) + 1) * sizeof(wchar_t)), done = 0;
        ok = WriteFile(file, cfg_result_text, bytes, &done, nullptr) && done == bytes;
    }
    if (!ok)
        file_delete_by_handle(file);
    CloseHandle(file);
    return ok;
}

// Deletes the file at path only when it is still the one this run made: a caller may have taken the
// answer and another file may lie there now.
static void cfg_delete_if_same(const wchar_t *path, const cfg_file_id *made)
{
    HANDLE file = file_open_for_delete(path);
    if (file == INVALID_HANDLE_VALUE)
        return;
    cfg_file_id now;
    if (cfg_file_identity(file, &now) && now.volume == made->volume && now.index_high == made->index_high &&
        now.index_low == made->index_low)
        file_delete_by_handle(file);
    CloseHandle(file);
}

int cfg_write_result_file()
{
    wchar_t path[FILE_PATH_CHARS];
    if (!cfg_result_path(cfg_caller_tag, path))
        return 0;
    cfg_file_id made;
    if (!cfg_create_result(path, &made))
        return 0;
    for (int i = 0; i < CFG_RESULT_WAIT_STEPS; ++i) {
        Sleep(CFG_RESULT_WAIT_MS);
        if (!file_exists(path))
            return 1;
    }
    cfg_delete_if_same(path, &made);
    return 1;
}
