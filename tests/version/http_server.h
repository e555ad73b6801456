// A small HTTP server for the tests, inside the test program: it listens on 127.0.0.1 only, on a port
// the system picks, serves the replies it was given per path, records every request and stops (with all
// its connections) when destroyed. Every wait in it is bounded.
#pragma once
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// How a reply frames its body: a stated length (Content-Length), chunks, or the connection's close.
enum class http_framing { length, chunked, close };

struct http_reply {
    int status = 200;
    http_framing framing = http_framing::length;
    std::string body;
    // Bytes of filler sent after body (a huge reply without holding it in memory).
    size_t filler_bytes = 0;
    // Waits before the status line and before the body, in milliseconds.
    int delay_headers_ms = 0;
    int delay_body_ms = 0;
    // Above 0: the body goes out one byte at a time, this many milliseconds apart (a server that drips).
    int drip_ms = 0;
    // Above 0: header lines without end, for this long, before the rest of the reply.
    int header_flood_ms = 0;
    // Bytes announced beyond what is sent, by Content-Length or by the last chunk's size: the reply is cut
    // short (inside a chunk, when chunked).
    size_t missing_bytes = 0;
    // Chunked: the body goes out in chunks of this many bytes, ended by the zero-size last chunk unless
    // that is left out (the reply stops at a chunk boundary).
    size_t chunk_bytes = 16;
    bool last_chunk = true;
    // The connection is reset (RST) after what was sent, rather than closed.
    bool reset = false;
    // Header lines (each ending in CR LF) sent right after the framing line, such as a second
    // Content-Length.
    std::string extra_headers;
};

struct test_http_server {
    test_http_server();
    ~test_http_server();
    test_http_server(const test_http_server &) = delete;
    test_http_server &operator=(const test_http_server &) = delete;

    bool running() const { return listener_ != ~(uintptr_t)0; }
    int port() const { return port_; }
    // "http://127.0.0.1:<port>"
    std::wstring base() const;
    std::string base_narrow() const;

    void serve(const std::string &path, const http_reply &reply);
    // The paths of the requests received so far, in order.
    std::vector<std::string> requests();
    int request_count(const std::string &path);
    // Connections still open, or 0 once all have ended within timeout_ms (a client that closed its side
    // ends a reply that is still being sent).
    int wait_connections_closed(int timeout_ms);

private:
    void accept_loop();
    void handle(uintptr_t socket);

    uintptr_t listener_ = ~(uintptr_t)0;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
    std::mutex lock_;
    std::map<std::string, http_reply> replies_;
    std::vector<std::string> requests_;
    std::vector<std::thread> workers_;
    std::vector<uintptr_t> open_sockets_;
};

// A port on 127.0.0.1 that is bound but never listens, so that connecting to it is refused at once.
struct closed_port {
    closed_port();
    ~closed_port();
    int port = 0;
    uintptr_t socket = ~(uintptr_t)0;
};
