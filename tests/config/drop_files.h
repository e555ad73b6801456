// An HDROP holding one file, as the shell hands one to a window that accepts dropped files.
#pragma once
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <string.h>
#include <string>

// Freed by the window's DragFinish.
inline HDROP make_drop(const std::wstring &file)
{
    size_t bytes = sizeof(DROPFILES) + (file.size() + 2) * sizeof(wchar_t);
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    DROPFILES *d = (DROPFILES *)GlobalLock(mem);
    d->pFiles = sizeof(DROPFILES);
    d->fWide = TRUE;
    memcpy((char *)d + sizeof(DROPFILES), file.c_str(), (file.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(mem);
    return (HDROP)mem;
}
