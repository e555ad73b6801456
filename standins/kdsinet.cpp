// Stand-in for the internet-services library kdsinet.dll, over WinHTTP: http and https (certificates
// checked), a reply outside 2xx counts as no connection, every wait is bounded, and a read blocks until
// the size asked for has arrived or the body has ended. The bound is KDS_INET_TIMEOUT_MS milliseconds
// (15000 when unset); it also bounds the wait for the reply's headers as a whole, which are limited in
// size as well. A read during which the connection failed reports the body broken: -1. inet_GetSize gives
// the length the reply stated, or -1 when it stated none that frames the body (none, or lengths that
// disagree, which HTTP makes a framing error that nothing of the reply survives): WinHTTP ends a chunked
// body that stops without its last chunk, or inside a chunk, as it ends a whole one, and a body read to
// the connection's close cannot tell its end from a cut either, so only a stated length shows whether
// the body arrived whole.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <winhttp.h>

#include <stdlib.h>
#include <string.h>

struct inet_connection {
    HINTERNET session, connection, request;
};

// Most bytes of a reply's headers: what WinHTTP allows by default where it enforces a limit.
enum { INET_MAX_HEADER_BYTES = 64 * 1024 };

static int inet_same_address(const SOCKADDR_STORAGE &a, const SOCKADDR_STORAGE &b)
{
    if (a.ss_family != b.ss_family)
        return 0;
    if (a.ss_family == AF_INET) {
        const sockaddr_in &x = reinterpret_cast<const sockaddr_in &>(a), &y = reinterpret_cast<const sockaddr_in &>(b);
        return x.sin_port == y.sin_port && x.sin_addr.s_addr == y.sin_addr.s_addr;
    }
    if (a.ss_family == AF_INET6) {
        const sockaddr_in6 &x = reinterpret_cast<const sockaddr_in6 &>(a),
                           &y = reinterpret_cast<const sockaddr_in6 &>(b);
        return x.sin6_port == y.sin6_port && memcmp(&x.sin6_addr, &y.sin6_addr, sizeof x.sin6_addr) == 0;
    }
    return 0;
}

// The headers did not all arrive within the bound. WinHTTP does not give up on a server that keeps
// sending header lines (where it does not enforce its size limit, it keeps them all), and closing its
// handles does not end a call that waits on the network: the connection itself is shut down, found by
// its two ends among the process's handles (lowest first, as handles are given out), and the waiting
// call fails.
struct inet_header_watch {
    HINTERNET request;
    volatile LONG overdue; // the bound passed: whatever the waiting call then returns is no reply
};

static void CALLBACK inet_headers_overdue(void *arg, BOOLEAN)
{
    inet_header_watch *watch = static_cast<inet_header_watch *>(arg);
    InterlockedExchange(&watch->overdue, 1);
    WINHTTP_CONNECTION_INFO ends = {};
    ends.cbSize = sizeof ends;
    DWORD size = sizeof ends;
    if (!WinHttpQueryOption(watch->request, WINHTTP_OPTION_CONNECTION_INFO, &ends, &size))
        return; // not connected yet: the connect time-out bounds that wait
    for (UINT_PTR value = 4; value < 0x10000; value += 4) {
        SOCKET s = (SOCKET)value;
        SOCKADDR_STORAGE name = {};
        int length = sizeof name;
        if (getsockname(s, reinterpret_cast<sockaddr *>(&name), &length) != 0 ||
            !inet_same_address(ends.LocalAddress, name))
            continue;
        length = sizeof name;
        name = {};
        if (getpeername(s, reinterpret_cast<sockaddr *>(&name), &length) == 0 &&
            inet_same_address(ends.RemoteAddress, name)) {
            shutdown(s, SD_BOTH);
            return; // the two ends name one connection
        }
    }
}

// Sends the request and receives the reply's headers, the whole of it within ms milliseconds.
static BOOL inet_request_headers(HINTERNET request, int ms)
{
    DWORD limit = INET_MAX_HEADER_BYTES;
    WinHttpSetOption(request, WINHTTP_OPTION_MAX_RESPONSE_HEADER_SIZE, &limit, sizeof limit);
    WSADATA winsock;
    const int have_winsock = WSAStartup(MAKEWORD(2, 2), &winsock) == 0;
    inet_header_watch watch = {request, 0};
    HANDLE timer = nullptr;
    if (have_winsock)
        CreateTimerQueueTimer(&timer, nullptr, inet_headers_overdue, &watch, (DWORD)ms, 0, WT_EXECUTEONLYONCE);
    BOOL ok = WinHttpSendRequest(request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) &&
              WinHttpReceiveResponse(request, nullptr);
    // Waits for a watch that has begun: it uses the record on this stack.
    if (timer)
        DeleteTimerQueueTimer(nullptr, timer, INVALID_HANDLE_VALUE);
    if (have_winsock)
        WSACleanup();
    // A connection shut down inside the headers can pass for their end.
    return ok && !watch.overdue;
}

static void inet_close(inet_connection *c)
{
    if (c->request)
        WinHttpCloseHandle(c->request);
    if (c->connection)
        WinHttpCloseHandle(c->connection);
    if (c->session)
        WinHttpCloseHandle(c->session);
    HeapFree(GetProcessHeap(), 0, c);
}

static int inet_timeout_ms(void)
{
    wchar_t text[32];
    DWORD n = GetEnvironmentVariableW(L"KDS_INET_TIMEOUT_MS", text, 32);
    if (n > 0 && n < 32) {
        long ms = wcstol(text, nullptr, 10);
        if (ms > 0 && ms <= 600000)
            return (int)ms;
    }
    return 15000;
}

extern "C" __declspec(dllexport) void *WINAPI inet_Connect(const wchar_t *url)
{
    if (!url)
        return nullptr;
    wchar_t host[256], path[2048];
    URL_COMPONENTS parts = {};
    parts.dwStructSize = sizeof parts;
    parts.lpszHostName = host;
    parts.dwHostNameLength = 256;
    parts.lpszUrlPath = path;
    parts.dwUrlPathLength = 2048;
    parts.dwSchemeLength = 1;
    parts.dwExtraInfoLength = 1; // the query stays part of the path
    if (!WinHttpCrackUrl(url, 0, 0, &parts))
        return nullptr;
    if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS)
        return nullptr;
    // WinHTTP's worker threads can outlive the handles closed here, and this library is released right
    // after its last call: WinHTTP stays loaded for the rest of the process.
    HMODULE winhttp;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN, L"winhttp.dll", &winhttp);
    if (parts.lpszExtraInfo && parts.dwExtraInfoLength) {
        size_t n = wcslen(path);
        if (n + parts.dwExtraInfoLength >= 2048)
            return nullptr;
        wcsncpy(path + n, parts.lpszExtraInfo, parts.dwExtraInfoLength);
        path[n + parts.dwExtraInfoLength] = 0;
    }
    inet_connection *c =
        static_cast<inet_connection *>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(inet_connection)));
    if (!c)
        return nullptr;
    int ms = inet_timeout_ms();
    c->session =
        WinHttpOpen(L"kdsinet/1.0", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
    if (!c->session || !WinHttpSetTimeouts(c->session, ms, ms, ms, ms)) {
        inet_close(c);
        return nullptr;
    }
    c->connection = WinHttpConnect(c->session, host, parts.nPort, 0);
    DWORD secure = parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0;
    if (c->connection)
        c->request = WinHttpOpenRequest(c->connection, L"GET", path, nullptr, WINHTTP_NO_REFERER,
                                        WINHTTP_DEFAULT_ACCEPT_TYPES, secure);
    if (c->request) {
        // The wait for the reply's headers has a bound of its own.
        DWORD bound = (DWORD)ms;
        WinHttpSetTimeouts(c->request, ms, ms, ms, ms);
        WinHttpSetOption(c->request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &bound, sizeof bound);
    }
    DWORD status = 0, size = sizeof status;
    if (!c->request || !inet_request_headers(c->request, ms) ||
        !WinHttpQueryHeaders(c->request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX) ||
        status < 200 || status > 299) {
        inet_close(c);
        return nullptr;
    }
    return c;
}

extern "C" __declspec(dllexport) int WINAPI inet_ReadFile(void *handle, void *buffer, int size)
{
    inet_connection *c = static_cast<inet_connection *>(handle);
    if (!c || !buffer || size <= 0)
        return 0;
    int done = 0;
    while (done < size) {
        DWORD got = 0;
        if (!WinHttpReadData(c->request, static_cast<char *>(buffer) + done, (DWORD)(size - done), &got))
            return -1; // reset or timed out: what arrived is not the body
        if (got == 0)
            break;
        done += (int)got;
    }
    return done;
}

// The length a Content-Length value states: decimal digits, or a list of them separated by commas (a
// header repeated by a proxy) that all agree, blanks allowed around each. -1 for anything else.
static long long inet_stated_length(const wchar_t *value)
{
    long long length = -1;
    for (const wchar_t *p = value;;) {
        while (*p == L' ' || *p == L'\t')
            ++p;
        if (*p < L'0' || *p > L'9')
            return -1;
        long long n = 0;
        for (; *p >= L'0' && *p <= L'9'; ++p)
            if ((n = n * 10 + (*p - L'0')) > 0x7FFFFFFFFFFFLL)
                return -1;
        while (*p == L' ' || *p == L'\t')
            ++p;
        if (length >= 0 && n != length)
            return -1;
        length = n;
        if (!*p)
            return length;
        if (*p++ != L',')
            return -1;
    }
}

static int inet_length_int(long long length)
{
    return length < 0 ? -1 : length > 0x7FFFFFFF ? 0x7FFFFFFF : (int)length;
}

extern "C" __declspec(dllexport) int WINAPI inet_GetSize(void *handle)
{
    inet_connection *c = static_cast<inet_connection *>(handle);
    if (!c)
        return -1;
    // A chunked body is read by its chunks, whatever length the reply also states.
    wchar_t coding[64];
    DWORD coding_size = sizeof coding;
    if (WinHttpQueryHeaders(c->request, WINHTTP_QUERY_TRANSFER_ENCODING, WINHTTP_HEADER_NAME_BY_INDEX, coding,
                            &coding_size, WINHTTP_NO_HEADER_INDEX) ||
        GetLastError() == ERROR_INSUFFICIENT_BUFFER)
        return -1;
    // Every Content-Length the reply holds must state one and the same length: lengths that disagree
    // (WinHTTP answers with the first and may read the body by another) frame no body at all.
    long long length = -1;
    for (DWORD index = 0;;) {
        wchar_t value[64];
        DWORD value_size = sizeof value;
        const DWORD asked = index;
        if (!WinHttpQueryHeaders(c->request, WINHTTP_QUERY_CONTENT_LENGTH, WINHTTP_HEADER_NAME_BY_INDEX, value,
                                 &value_size, &index))
            return GetLastError() == ERROR_WINHTTP_HEADER_NOT_FOUND ? inet_length_int(length) : -1;
        const long long stated = inet_stated_length(value);
        if (stated < 0 || (length >= 0 && stated != length))
            return -1;
        length = stated;
        if (index <= asked) // a WinHTTP that does not step through repeated headers
            return inet_length_int(length);
    }
}

extern "C" __declspec(dllexport) int WINAPI inet_Disconnect(void *handle)
{
    if (!handle)
        return 0;
    inet_close(static_cast<inet_connection *>(handle));
    return 1;
}
