// Shortcut (.lnk) resolution through the shell-link object.
#include "file_util.h"

#include <windows.h>
#include <objidl.h>
#include <shlobj.h>
#include <string.h>
#include <wchar.h>

#include "path_util.h"
#include "util_text.h"

enum { SHORTCUT_TARGET_CHARS = 256 };
// The link is asked into a buffer larger than the caller's, so that a target too long for the caller
// shows as such instead of arriving cut to another name.
enum { SHORTCUT_ASK_CHARS = FILE_PATH_CHARS + 2 };
// A shortcut holds a target, a few names and an icon reference: a few kilobytes. A larger file is
// refused rather than read whole into memory.
enum { SHORTCUT_MAX_BYTES = 1 << 20 };

// The shortcut's bytes, read through the disk-only opener, as a memory stream (the caller releases
// it), or null. The shell link is loaded from this stream and never opens lnk_path by itself, so a
// pipe or device named there is never reached, not even when a name checked as a file is changed
// into a link to one between a check and the open.
static IStream *shortcut_read(const wchar_t *lnk_path)
{
    HANDLE h = (HANDLE)file_open_disk(lnk_path, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return nullptr;
    IStream *stream = nullptr;
    LARGE_INTEGER size;
    if (GetFileSizeEx(h, &size) && size.QuadPart > 0 && size.QuadPart <= SHORTCUT_MAX_BYTES) {
        DWORD bytes = (DWORD)size.QuadPart, got = 0;
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
        void *data = memory ? GlobalLock(memory) : nullptr;
        bool read = data && ReadFile(h, data, bytes, &got, nullptr) && got == bytes;
        if (data)
            GlobalUnlock(memory);
        // On success the stream owns the memory and frees it with its last release.
        if (read && SUCCEEDED(CreateStreamOnHGlobal(memory, TRUE, &stream)))
            memory = nullptr;
        if (memory)
            GlobalFree(memory);
    }
    CloseHandle(h);
    return stream;
}

int file_resolve_shortcut(wchar_t *out_target, const wchar_t *lnk_path)
{
    if (!out_target || !lnk_path)
        return 0;
    // Only a successful initialisation is ours to undo; a thread already in another apartment keeps it.
    HRESULT init = CoInitialize(nullptr);
    int ok = 0;
    IShellLinkW *link = nullptr;
    IPersistStream *persist = nullptr;
    IStream *bytes = shortcut_read(lnk_path);
    wchar_t target[SHORTCUT_ASK_CHARS];
    target[0] = 0;
    if (bytes &&
        SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, (void **)&link)) &&
        link && SUCCEEDED(link->QueryInterface(IID_IPersistStream, (void **)&persist)) && persist &&
        SUCCEEDED(persist->Load(bytes))) {
        WIN32_FIND_DATAW fd;
        // S_FALSE means the link holds no file-system path: an empty target is no target.
        HRESULT hr = link->GetPath(target, SHORTCUT_ASK_CHARS, &fd, 0);
        target[SHORTCUT_ASK_CHARS - 1] = 0;
        if (hr == S_OK && target[0] && wcslen(target) < SHORTCUT_TARGET_CHARS - 1) {
            memcpy(out_target, target, (wcslen(target) + 1) * sizeof(wchar_t));
            ok = 1;
        }
    }
    if (persist)
        persist->Release();
    if (bytes)
        bytes->Release();
    if (link)
        link->Release();
    if (SUCCEEDED(init))
        CoUninitialize();
    return ok;
}

int file_names_shortcut(const wchar_t *path, file_lnk_rule rule)
{
    const wchar_t *dot = path ? wcsrchr(path_filename(path), L'.') : nullptr;
    if (!dot)
        return 0;
    return (rule == FILE_LNK_ANY_CASE ? text_equal_nocase(dot, L".lnk") : wcscmp(dot, L".lnk") == 0) ? 1 : 0;
}

int file_follow_shortcut(wchar_t *path, file_lnk_rule rule)
{
    if (!file_names_shortcut(path, rule))
        return 1;
    return file_resolve_shortcut(path, path);
}
