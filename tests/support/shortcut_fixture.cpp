// Test helper: writes .lnk files through the shell-link object.
#include "shortcut_fixture.h"

#include <windows.h>
#include <objidl.h>
#include <shlobj.h>

bool test_make_shortcut(const std::wstring &lnk_path, const wchar_t *target)
{
    HRESULT init = CoInitialize(nullptr);
    bool ok = false;
    IShellLinkW *link = nullptr;
    IPersistFile *file = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, (void **)&link)) &&
        (!target || SUCCEEDED(link->SetPath(target))) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, (void **)&file)))
        ok = SUCCEEDED(file->Save(lnk_path.c_str(), TRUE));
    if (file)
        file->Release();
    if (link)
        link->Release();
    if (SUCCEEDED(init))
        CoUninitialize();
    return ok;
}
