// kdsinet.dll from the program's folder, the update endpoints from the settings, and address checks.
#include "upd_net.h"

#include <string.h>
#include <wchar.h>

#include "path_util.h"
#include "reg_read.h"
#include "util_text.h"
#include "file_util.h" // FILE_PATH_CHARS

wchar_t upd_program_folder[FILE_PATH_CHARS];

static int upd_fill_program_folder(void)
{
    if (upd_program_folder[0])
        return 1;
    wchar_t path[FILE_PATH_CHARS];
    DWORD n = GetModuleFileNameW(nullptr, path, FILE_PATH_CHARS);
    if (n == 0 || n >= FILE_PATH_CHARS)
        return 0;
    if (!path_dirname(path, nullptr))
        return 0;
    wcscpy(upd_program_folder, path);
    return 1;
}

upd_inet_status upd_inet_load(upd_inet *inet, int with_size)
{
    memset(inet, 0, sizeof *inet);
    if (!upd_fill_program_folder())
        return UPD_INET_MISSING;
    wchar_t path[FILE_PATH_CHARS];
    wcscpy(path, upd_program_folder);
    path_join(path, L"kdsinet.dll");
    if (!path[0])
        return UPD_INET_MISSING;
    // By its full path only: a kdsinet.dll in the current folder or along PATH is never taken. The
    // library's own dependencies are then looked up from its folder first.
    HMODULE module = LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module)
        return UPD_INET_MISSING;
    inet->module = module;
    inet->connect = reinterpret_cast<inet_connect_fn>(reinterpret_cast<void *>(GetProcAddress(module, "inet_Connect")));
    inet->disconnect =
        reinterpret_cast<inet_disconnect_fn>(reinterpret_cast<void *>(GetProcAddress(module, "inet_Disconnect")));
    inet->read = reinterpret_cast<inet_read_fn>(reinterpret_cast<void *>(GetProcAddress(module, "inet_ReadFile")));
    inet->get_size = reinterpret_cast<inet_size_fn>(reinterpret_cast<void *>(GetProcAddress(module, "inet_GetSize")));
    if (!inet->connect || !inet->disconnect || !inet->read || (with_size && !inet->get_size)) {
        upd_inet_release(inet);
        return UPD_INET_INCOMPLETE;
    }
    return UPD_INET_OK;
}

void upd_inet_release(upd_inet *inet)
{
    if (inet->module)
        FreeLibrary(inet->module);
    memset(inet, 0, sizeof *inet);
}

int upd_is_https(const wchar_t *url)
{
    return text_starts_nocase(url, L"https://");
}

static int upd_is_address_char(wchar_t c)
{
    if ((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9'))
        return 1;
    return c && wcschr(L"-._~:/?#[]@!$&()*+,;=%", c) != nullptr;
}

static int upd_is_hex_digit(wchar_t c)
{
    return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
}

int upd_is_web_address(const wchar_t *url)
{
    if (!url)
        return 0;
    size_t scheme;
    if (text_starts_nocase(url, L"http://"))
        scheme = 7;
    else if (text_starts_nocase(url, L"https://"))
        scheme = 8;
    else
        return 0;
    for (const wchar_t *p = url; *p; ++p) {
        if (!upd_is_address_char(*p))
            return 0;
        // A '%' only ever starts an escaped byte. Anything else around it ("%USERNAME%") is expanded
        // from the environment on its way to the browser, and the machine's own values would go out.
        if (*p == L'%' && !(upd_is_hex_digit(p[1]) && upd_is_hex_digit(p[2])))
            return 0;
    }
    // The host: what follows the scheme up to the path, query or fragment, less any port.
    const wchar_t *host = url + scheme;
    size_t n = 0;
    while (host[n] && host[n] != L'/' && host[n] != L'?' && host[n] != L'#' && host[n] != L':')
        ++n;
    return n > 0;
}

int upd_endpoint_url_from(const wchar_t *server, int allow_http, wchar_t *url)
{
    url[0] = 0;
    if (!server)
        return 0;
    size_t n = wcslen(server);
    while (n > 0 && server[n - 1] == L'/')
        --n;
    size_t path_len = wcslen(UPD_UPDATE_PATH);
    if (n + path_len >= FILE_PATH_CHARS)
        return 0;
    wchar_t work[FILE_PATH_CHARS];
    wmemcpy(work, server, n);
    wcscpy(work + n, UPD_UPDATE_PATH);
    if (!upd_is_web_address(work) || (!allow_http && !upd_is_https(work)))
        return 0;
    wcscpy(url, work);
    return 1;
}

int upd_endpoint_url(int which, wchar_t *url)
{
    wchar_t server[FILE_PATH_CHARS];
    wcscpy(server, which == 0 ? UPD_DEFAULT_PRIMARY : UPD_DEFAULT_FALLBACK);
    wchar_t value[FILE_PATH_CHARS];
    int setting =
        reg_read_text(HKEY_LOCAL_MACHINE, UPD_SETTINGS_KEY, which == 0 ? UPD_SETTING_PRIMARY : UPD_SETTING_FALLBACK,
                      REG_KIND_SZ, value, FILE_PATH_CHARS);
    if (setting == REG_TEXT_OK) {
        wcscpy(server, value);
    } else if (setting == REG_TEXT_UNUSABLE) {
        // A setting that is there but unusable (too long, another type) names no endpoint: the built-in
        // server never stands in for one an administrator chose.
        url[0] = 0;
        return 0;
    }
    DWORD allow_http = 0;
    reg_read_dword(HKEY_LOCAL_MACHINE, UPD_SETTINGS_KEY, UPD_SETTING_ALLOW_HTTP, &allow_http);
    return upd_endpoint_url_from(server, allow_http != 0, url);
}
