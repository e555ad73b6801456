// Installing the suite's shell extension: copied beside Windows, registered under its CLSID and
// approved; a copy that is held loaded is replaced at the next restart.
#include "shx.h"

#include <stdio.h>
#include <string.h>

#include "assoc.h"
#include "cfg_state.h"
#include "file_util.h"
#include "path_util.h"
#include "reg_util.h"

static const wchar_t SHX_FILE[] = L"kdsshell.dll";
static const wchar_t SHX_APPROVED[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved";

enum { SHX_KEY_CHARS = 260 };

int shx_file_version(shx_version *out, const wchar_t *path)
{
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeW(path, &handle);
    if (size == 0)
        return 0;
    void *block = GlobalAlloc(GMEM_FIXED, size);
    if (!block)
        return 0;
    int ok = 0;
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT len = 0;
    if (GetFileVersionInfoW(path, 0, size, block) &&
        VerQueryValueW(block, L"\\", reinterpret_cast<void **>(&fixed), &len) && fixed &&
        len >= sizeof(VS_FIXEDFILEINFO) && fixed->dwSignature == 0xFEEF04BD) {
        out->part[0] = HIWORD(fixed->dwFileVersionMS);
        out->part[1] = LOWORD(fixed->dwFileVersionMS);
        out->part[2] = HIWORD(fixed->dwFileVersionLS);
        out->part[3] = LOWORD(fixed->dwFileVersionLS);
        ok = 1;
    }
    GlobalFree(block);
    return ok;
}

// HKLM\Software\Classes\CLSID\{...} and its InProcServer32 key.
static void shx_keys(wchar_t *clsid_key, wchar_t *server_key)
{
    swprintf(clsid_key, SHX_KEY_CHARS, L"%ls\\CLSID\\%ls", REG_CLASSES, ASSOC_SHX_CLSID);
    swprintf(server_key, SHX_KEY_CHARS, L"%ls\\InProcServer32", clsid_key);
}

int shx_is_current()
{
    wchar_t clsid_key[SHX_KEY_CHARS], server_key[SHX_KEY_CHARS];
    shx_keys(clsid_key, server_key);
    // A registered path too long for a path buffer is refused whole (cut, it would name another file).
    wchar_t installed[FILE_PATH_CHARS], local[FILE_PATH_CHARS];
    if (!reg_read_string(HKEY_LOCAL_MACHINE, server_key, nullptr, installed, FILE_PATH_CHARS))
        return 0;
    wcscpy(local, cfg_folder);
    path_join(local, SHX_FILE);
    shx_version a, b;
    if (!file_exists(installed) || !shx_file_version(&a, installed) || !shx_file_version(&b, local))
        return 0;
    return memcmp(a.part, b.part, sizeof(a.part)) == 0 ? 1 : 0;
}

int fs_replace_at_reboot(const wchar_t *new_path, const wchar_t *existing_path)
{
    return MoveFileExW(existing_path, new_path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_DELAY_UNTIL_REBOOT) ? 1 : 0;
}

// Removes the registration and the approval.
static void shx_unregister()
{
    wchar_t clsid_key[SHX_KEY_CHARS], server_key[SHX_KEY_CHARS];
    shx_keys(clsid_key, server_key);
    reg_delete_tree(HKEY_LOCAL_MACHINE, clsid_key);
    HKEY k;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, SHX_APPROVED, 0, KEY_SET_VALUE, &k) == ERROR_SUCCESS) {
        RegDeleteValueW(k, ASSOC_SHX_CLSID);
        RegCloseKey(k);
    }
}

static void shx_register(const wchar_t *installed)
{
    wchar_t clsid_key[SHX_KEY_CHARS], server_key[SHX_KEY_CHARS];
    shx_keys(clsid_key, server_key);
    reg_set_string(L"KDS Shell Extension", nullptr, HKEY_LOCAL_MACHINE, clsid_key);
    reg_set_string(installed, nullptr, HKEY_LOCAL_MACHINE, server_key);
    reg_set_string(L"Apartment", L"ThreadingModel", HKEY_LOCAL_MACHINE, server_key);
    reg_set_string(L"KDS Thumbnail Handler", ASSOC_SHX_CLSID, HKEY_LOCAL_MACHINE, SHX_APPROVED);
}

int shx_install()
{
    shx_unregister();
    // Explorer lets go of the old copy when it hears of the change.
    cfg_notify_shell();
    Sleep(120);

    wchar_t source[FILE_PATH_CHARS], temp[FILE_PATH_CHARS], final_path[FILE_PATH_CHARS];
    wcscpy(source, cfg_folder);
    path_join(source, SHX_FILE);
    UINT n = GetWindowsDirectoryW(temp, FILE_PATH_CHARS);
    if (n == 0 || n >= FILE_PATH_CHARS || !source[0])
        return 0;
    path_join(temp, L"kdsshell.dll.temp");
    if (!temp[0] || !CopyFileW(source, temp, FALSE))
        return 0;
    wcscpy(final_path, temp);
    *wcsrchr(final_path, L'.') = 0;

    int result = 1;
    DeleteFileW(final_path);
    if (!MoveFileW(temp, final_path))
        // The old copy is held loaded: it is replaced at the next restart, if that can be arranged.
        result = fs_replace_at_reboot(final_path, temp) ? -1 : 0;
    shx_register(final_path);
    return result;
}
