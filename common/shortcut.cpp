// Shortcut (.lnk) resolution through the shell-link object.
#include "file_util.h"

#include <windows.h>
#include <objidl.h>
#include <shlobj.h>
#include <string.h>
#include <wchar.h>

#include "path_util.h"

enum { SHORTCUT_TARGET_CHARS = 256 };
// The link is asked into a buffer larger than the caller's, so that a target too long for the caller
// shows as such instead of arriving cut to another name.
enum { SHORTCUT_ASK_CHARS = MAX_PATH + 2 };

int file_resolve_shortcut(wchar_t *out_target, const wchar_t *lnk_path)
{
    if (!out_target || !lnk_path)
        return 0;
    // Only a successful initialisation is ours to undo; a thread already in another apartment keeps it.
    HRESULT init = CoInitialize(nullptr);
    int ok = 0;
    IShellLinkW *link = nullptr;
    IPersistFile *file = nullptr;
    wchar_t target[SHORTCUT_ASK_CHARS];
    target[0] = 0;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   (void **)&link)) &&
        link && SUCCEEDED(link->QueryInterface(IID_IPersistFile, (void **)&file)) && file &&
        SUCCEEDED(file->Load(lnk_path, 0))) {
        WIN32_FIND_DATAW fd;
        // S_FALSE means the link holds no file-system path: an empty target is no target.
        HRESULT hr = link->GetPath(target, SHORTCUT_ASK_CHARS, &fd, 0);
        target[SHORTCUT_ASK_CHARS - 1] = 0;
        if (hr == S_OK && target[0] && wcslen(target) < SHORTCUT_TARGET_CHARS - 1) {
            memcpy(out_target, target, (wcslen(target) + 1) * sizeof(wchar_t));
            ok = 1;
        }
    }
    if (file)
        file->Release();
    if (link)
        link->Release();
    if (SUCCEEDED(init))
        CoUninitialize();
    return ok;
}

int file_follow_shortcut(wchar_t *path)
{
    const wchar_t *dot = wcsrchr(path_filename(path), L'.');
    if (!dot || wcscmp(dot, L".lnk") != 0)
        return 1;
    return file_resolve_shortcut(path, path);
}
