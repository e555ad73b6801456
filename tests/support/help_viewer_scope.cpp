// The help viewer's folder played for tests.
#include "help_viewer_scope.h"

#include <wchar.h>

static std::wstring help_viewer_folder;

// Answers as GetSystemWindowsDirectoryW does: the length, or the size needed when out is too small.
static UINT WINAPI help_viewer_test_folder(wchar_t *out, UINT chars)
{
    if (help_viewer_folder.size() >= chars)
        return (UINT)help_viewer_folder.size() + 1;
    wcscpy(out, help_viewer_folder.c_str());
    return (UINT)help_viewer_folder.size();
}

help_viewer_scope::help_viewer_scope(const std::wstring &folder)
{
    help_viewer_folder = folder;
    util_help_viewer.folder = help_viewer_test_folder;
}
