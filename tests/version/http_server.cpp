// The tests' HTTP server on 127.0.0.1.
#include "http_server.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <chrono>

namespace {

struct winsock_user {
    winsock_user()
    {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    }
    ~winsock_user() { WSACleanup(); }
};

SOCKET bind_loopback(int *port)
{
    static winsock_user winsock;
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        return s;
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    int len = sizeof addr;
    if (bind(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr *>(&addr), &len) != 0) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    *port = ntohs(addr.sin_port);
    return s;
}

const char *reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    }
    return "Status";
}

std::string hex_size(size_t n)
{
    std::string out;
    do {
        out.insert(out.begin(), "0123456789abcdef"[n % 16]);
        n /= 16;
    } while (n);
    return out;
}

} // namespace

test_http_server::test_http_server()
{
    SOCKET s = bind_loopback(&port_);
    if (s == INVALID_SOCKET)
        return;
    if (listen(s, 16) != 0) {
        closesocket(s);
        return;
    }
    listener_ = s;
    acceptor_ = std::thread([this] { accept_loop(); });
}

test_http_server::~test_http_server()
{
    stop_ = true;
    if (acceptor_.joinable())
        acceptor_.join();
    if (running())
        closesocket(listener_);
    {
        std::lock_guard<std::mutex> g(lock_);
        for (uintptr_t s : open_sockets_)
            shutdown(s, SD_BOTH);
    }
    for (std::thread &t : workers_)
        if (t.joinable())
            t.join();
}

std::wstring test_http_server::base() const
{
    return L"http://127.0.0.1:" + std::to_wstring(port_);
}

std::string test_http_server::base_narrow() const
{
    return "http://127.0.0.1:" + std::to_string(port_);
}

void test_http_server::serve(const std::string &path, const http_reply &reply)
{
    std::lock_guard<std::mutex> g(lock_);
    replies_[path] = reply;
}

std::vector<std::string> test_http_server::requests()
{
    std::lock_guard<std::mutex> g(lock_);
    return requests_;
}

int test_http_server::request_count(const std::string &path)
{
    std::lock_guard<std::mutex> g(lock_);
    return (int)std::count(requests_.begin(), requests_.end(), path);
}

int test_http_server::wait_connections_closed(int timeout_ms)
{
    for (int waited = 0;; waited += 50) {
        size_t open;
        {
            std::lock_guard<std::mutex> g(lock_);
            open = open_sockets_.size();
        }
        if (open == 0 || waited >= timeout_ms)
            return (int)open;
        Sleep(50);
    }
}

void test_http_server::accept_loop()
{
    while (!stop_) {
        fd_set set;
        FD_ZERO(&set);
        FD_SET((SOCKET)listener_, &set);
        timeval wait = {0, 50000};
        if (select(0, &set, nullptr, nullptr, &wait) <= 0)
            continue;
        SOCKET client = accept(listener_, nullptr, nullptr);
        if (client == INVALID_SOCKET)
            continue;
        std::lock_guard<std::mutex> g(lock_);
        open_sockets_.push_back(client);
        workers_.emplace_back([this, client] { handle(client); });
    }
}

void test_http_server::handle(uintptr_t socket)
{
    SOCKET s = socket;
    DWORD bound_ms = 10000;
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char *>(&bound_ms), sizeof bound_ms);
    setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char *>(&bound_ms), sizeof bound_ms);
    std::string request;
    char buf[2048];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536 && !stop_) {
        int n = recv(s, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        request.append(buf, n);
    }
    std::string path;
    size_t sp = request.find(' ');
    if (sp != std::string::npos) {
        size_t sp2 = request.find(' ', sp + 1);
        if (sp2 != std::string::npos)
            path = request.substr(sp + 1, sp2 - sp - 1);
    }
    http_reply reply;
    reply.status = 404;
    {
        std::lock_guard<std::mutex> g(lock_);
        requests_.push_back(path);
        auto it = replies_.find(path);
        if (it != replies_.end())
            reply = it->second;
    }
    auto pause = [this](int ms) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!stop_ && std::chrono::steady_clock::now() < until)
            Sleep(10);
    };
    auto send_all = [s](const char *data, size_t size) {
        while (size > 0) {
            int n = send(s, data, (int)std::min<size_t>(size, 65536), 0);
            if (n <= 0)
                return false;
            data += n;
            size -= n;
        }
        return true;
    };
    pause(reply.delay_headers_ms);
    size_t length = reply.body.size() + reply.filler_bytes + reply.missing_bytes;
    std::string status = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) + "\r\n";
    std::string framing;
    if (reply.framing == http_framing::length)
        framing = "Content-Length: " + std::to_string(length) + "\r\n";
    else if (reply.framing == http_framing::chunked)
        framing = "Transfer-Encoding: chunked\r\n";
    std::string head =
        framing + reply.extra_headers + "Content-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
    bool ok = !stop_ && send_all(status.data(), status.size());
    if (reply.header_flood_ms > 0) {
        const std::string line = "X-Filler: " + std::string(1000, 'h') + "\r\n";
        std::string lines;
        for (int i = 0; i < 64; ++i)
            lines += line;
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(reply.header_flood_ms);
        while (ok && !stop_ && std::chrono::steady_clock::now() < until)
            ok = send_all(lines.data(), lines.size());
    }
    ok = ok && !stop_ && send_all(head.data(), head.size());
    pause(reply.delay_body_ms);
    if (ok && !stop_ && reply.framing == http_framing::chunked) {
        // Each chunk's size in hex, its bytes and CR LF; the last data chunk announces the missing bytes
        // on top of those it carries, and then the connection ends inside it.
        std::string chunks;
        for (size_t at = 0; at < reply.body.size(); at += reply.chunk_bytes) {
            const size_t n = std::min(reply.chunk_bytes, reply.body.size() - at);
            const bool cut = at + n == reply.body.size() && reply.missing_bytes > 0;
            chunks +=
                hex_size(n + (cut ? reply.missing_bytes : 0)) + "\r\n" + reply.body.substr(at, n) + (cut ? "" : "\r\n");
        }
        if (reply.last_chunk && reply.missing_bytes == 0)
            chunks += "0\r\n\r\n";
        ok = send_all(chunks.data(), chunks.size());
    } else if (ok && !stop_ && reply.drip_ms <= 0) {
        ok = send_all(reply.body.data(), reply.body.size());
    }
    for (size_t i = 0;
         ok && !stop_ && reply.framing != http_framing::chunked && reply.drip_ms > 0 && i < reply.body.size(); ++i) {
        ok = send_all(reply.body.data() + i, 1);
        pause(reply.drip_ms);
    }
    std::string filler(65536, 'x');
    for (size_t left = reply.filler_bytes; ok && left > 0 && !stop_;) {
        size_t n = std::min(left, filler.size());
        ok = send_all(filler.data(), n);
        left -= n;
    }
    if (reply.reset) {
        linger abort = {1, 0};
        setsockopt(s, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char *>(&abort), sizeof abort);
    } else {
        shutdown(s, SD_SEND);
    }
    {
        std::lock_guard<std::mutex> g(lock_);
        open_sockets_.erase(std::remove(open_sockets_.begin(), open_sockets_.end(), socket), open_sockets_.end());
    }
    closesocket(s);
}

closed_port::closed_port()
{
    SOCKET s = bind_loopback(&port);
    socket = s;
}

closed_port::~closed_port()
{
    if (socket != ~(uintptr_t)0)
        closesocket(socket);
}
