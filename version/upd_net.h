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
    inet_size_fn get_size; // null when the library has none and it was not asked for
    inet_disconnect_fn disconnect;
};

enum upd_inet_status { UPD_INET_OK, UPD_INET_MISSING, UPD_INET_INCOMPLETE };

// The folder that kdsinet.dll is loaded from: the program's own folder, filled from the module path on
// first use. Tests may set it beforehand.
extern wchar_t upd_program_folder[FILE_PATH_CHARS];

// Loads kdsinet.dll from upd_program_folder by its full path (never along the search path) and looks up
// its entry points; with_size makes inet_GetSize one that must be there. On UPD_INET_OK the caller ends
// with upd_inet_release; otherwise nothing stays loaded.
upd_inet_status upd_inet_load(upd_inet *inet, int with_size);
void upd_inet_release(upd_inet *inet);
// How a body of count bytes, read into a buffer of capacity bytes, ended. It is whole only where its end
// is confirmed: the library did not report it broken (a count below 0) and it holds exactly the length
// its reply stated (announced, from inet_GetSize). A reply without a stated length (announced below 0: a
// chunked or close-delimited body, or a library without inet_GetSize) cannot tell its own end from a
// connection that was cut, so it is never whole. Of a reply stated longer than the buffer, a body that
// fills the buffer is whole as far as it is read.
enum upd_body_end { UPD_BODY_EMPTY, UPD_BODY_BROKEN, UPD_BODY_UNSIZED, UPD_BODY_SHORT, UPD_BODY_WHOLE };
upd_body_end upd_body_check(int count, int announced, int capacity);

// Longest time one fetch (the update definition, the information picture) may take, from loading the
// library to the last byte: 30 seconds. A server that answers a byte at a time would otherwise keep
// Version running without a window, and the single-instance mutex would turn every later start away.
enum { UPD_FETCH_DEADLINE_MS = 30000 };
// The deadline the fetches use. upd_deadline starts as upd_deadline_system (UPD_FETCH_DEADLINE_MS);
// tests replace the member with a shorter one and restore the record afterwards.
struct upd_deadline_calls {
    int (*fetch_ms)();
};
extern const upd_deadline_calls upd_deadline_system;
extern upd_deadline_calls upd_deadline;

// One fetch run against the deadline. This record heads the fetch's own record, which is allocated with
// HeapAlloc on the process heap and zeroed; body fills in its results.
struct upd_fetch {
    void (*body)(upd_fetch *fetch); // the library calls, on a thread of their own
    // When set: called on the record before it is freed unread (the body ended after its caller gave
    // up, or never started), to release what it holds for the caller.
    void (*abandoned)(upd_fetch *fetch);
    volatile LONG refs;     // holders of the record: the thread and the waiting caller
    volatile LONG late;     // the caller stopped waiting: the body stops at its next chance
    volatile LONG answered; // set by the body once a server answered (its connection is open)
    int faulted;            // the body raised a fault (caught); its results are incomplete
};
// Runs fetch->body on a thread of its own and waits for it at most upd_deadline.fetch_ms(). Returns 1 when
// it ended in time: the caller reads the results and frees the record (HeapFree). Returns 0 when it did
// not end in time or could not be started: the record is no longer the caller's (a late thread frees it
// when its body ends; a blocking library call cannot be cut short, and the record must outlive it). Then
// *answered (when given) receives 1 when a server had answered before the deadline passed.
int upd_fetch_run(upd_fetch *fetch, int *answered = nullptr);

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
// quotes, angle brackets, backslashes, control or non-ASCII characters), every '%' followed by two hex
// digits.
int upd_is_web_address(const wchar_t *url);
// 1 when url begins with "https://" (any case).
int upd_is_https(const wchar_t *url);
