// Version's network side: the internet-services library kdsinet.dll, the update endpoints and the checks
// that an address must pass before it is fetched or handed to the browser.
#pragma once
#include <windows.h>
#include "file_util.h" // FILE_PATH_CHARS

// kdsinet.dll's entry points. A connection is an opaque non-null handle; 0 means none.
typedef void *(WINAPI *inet_connect_fn)(const wchar_t *url);
typedef int(WINAPI *inet_read_fn)(void *handle, void *buffer, int size);
typedef int(WINAPI *inet_size_fn)(void *handle);
typedef int(WINAPI *inet_disconnect_fn)(void *handle);

struct upd_inet {
    HMODULE module;
    inet_connect_fn connect;
    inet_read_fn read;
    inet_size_fn get_size; // looked up only when asked for
    inet_disconnect_fn disconnect;
};

enum upd_inet_status { UPD_INET_OK, UPD_INET_MISSING, UPD_INET_INCOMPLETE };

// The folder that kdsinet.dll is loaded from: the program's own folder, filled from the module path on
// first use. Tests may set it beforehand.
extern wchar_t upd_program_folder[FILE_PATH_CHARS];

// Loads kdsinet.dll from upd_program_folder by its full path (never along the search path) and looks up
// its entry points; with_size adds inet_GetSize. On UPD_INET_OK the caller ends with upd_inet_release;
// otherwise nothing stays loaded.
upd_inet_status upd_inet_load(upd_inet *inet, int with_size);
void upd_inet_release(upd_inet *inet);

// The update definition's path on every endpoint.
#define UPD_UPDATE_PATH L"/version/kaldris_draw_kds.txt"
// Where the endpoint settings live (HKEY_LOCAL_MACHINE), and their values: two servers as
// "scheme://host[:port]" (the update path is appended) and a DWORD that lets them use plain http.
#define UPD_SETTINGS_KEY L"SOFTWARE\\Kaldris Draw KDS\\Version"
#define UPD_SETTING_PRIMARY L"PrimaryServer"
#define UPD_SETTING_FALLBACK L"FallbackServer"
#define UPD_SETTING_ALLOW_HTTP L"AllowPlainHttp"
#define UPD_DEFAULT_PRIMARY L"https://www.kaldrisdraw.example"
#define UPD_DEFAULT_FALLBACK L"https://mirror.kaldrisdraw.example"

// The update definition's address on endpoint 0 (primary) or 1 (fallback), into url (FILE_PATH_CHARS
// characters). Returns 0, url empty, when the setting gives no usable address: not a web address, or
// plain http while the settings do not allow it.
int upd_endpoint_url(int which, wchar_t *url);
// The same from given settings, for the logic alone.
int upd_endpoint_url_from(const wchar_t *server, int allow_http, wchar_t *url);

// 1 when url is "http://" or "https://" (scheme in any case) with a non-empty host, made only of the
// characters that addresses allow: ASCII letters and digits and -._~:/?#[]@!$&()*+,;=% (no blanks,
// quotes, angle brackets, backslashes, control or non-ASCII characters).
int upd_is_web_address(const wchar_t *url);
// 1 when url begins with "https://" (any case).
int upd_is_https(const wchar_t *url);
