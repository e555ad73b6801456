// Stand-in for the internet-services library kdsinet.dll, over WinHTTP: http and https (certificates
// checked), a reply outside 2xx counts as no connection, every wait is bounded, and a read blocks until
// the size asked for has arrived or the body has ended. The bound is KDS_INET_TIMEOUT_MS milliseconds
// (15000 when unset).
#include <windows.h>
#include <winhttp.h>

#include <stdlib.h>

struct inet_connection {
    HINTERNET session, connection, request;
};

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
    if (!c->request ||
        !WinHttpSendRequest(c->request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
        !WinHttpReceiveResponse(c->request, nullptr) ||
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
        if (!WinHttpReadData(c->request, static_cast<char *>(buffer) + done, (DWORD)(size - done), &got) || got == 0)
            break;
        done += (int)got;
    }
    return done;
}

extern "C" __declspec(dllexport) int WINAPI inet_GetSize(void *handle)
{
    inet_connection *c = static_cast<inet_connection *>(handle);
    if (!c)
        return -1;
    DWORD length = 0, size = sizeof length;
    if (!WinHttpQueryHeaders(c->request, WINHTTP_QUERY_CONTENT_LENGTH | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &length, &size, WINHTTP_NO_HEADER_INDEX))
        return -1;
    return length > 0x7FFFFFFF ? 0x7FFFFFFF : (int)length;
}

extern "C" __declspec(dllexport) int WINAPI inet_Disconnect(void *handle)
{
    if (!handle)
        return 0;
    inet_close(static_cast<inet_connection *>(handle));
    return 1;
}
