// An https server on 127.0.0.1 for the tests: python3's ssl module run on the host beside Wine, with a
// certificate made for the run that the test prefix trusts for as long as the server lives.
#pragma once
#include <windows.h>

#include <string>

// Serves two files under any path: ".../version/kaldris_draw_kds.txt" gives the script, anything else
// the picture. The first part of the path names how the reply is framed and ended:
//   length          Content-Length, whole, then the TLS close
//   length-short    Content-Length announcing 9 bytes more than sent, then the TCP close without TLS's
//   chunked         chunks and the last chunk
//   chunked-no-last chunks without the last chunk, then the TCP close without TLS's
//   chunked-inside  the final chunk announcing 9 bytes more than it carries, then the TCP close
//   chunked-reset   chunks without the last chunk, then a reset
//   close           no length, the body, then the TCP close without TLS's
//   close-notify    no length, the body, then the TLS close
//   length-twice    two Content-Length headers, the first 9 bytes short of the second, which is the
//                   file's; the whole file, then the TLS close
//   length-same     the same Content-Length twice; the whole file, then the TLS close
// Every form but length, chunked and the two above drops the last 9 bytes of the file.
struct test_tls_server {
    explicit test_tls_server(const std::string &picture);
    ~test_tls_server();
    test_tls_server(const test_tls_server &) = delete;
    test_tls_server &operator=(const test_tls_server &) = delete;

    // Empty when it runs; otherwise why it could not be started (no python3 or openssl on the host, no
    // certificate, the prefix's store refused it).
    std::string failure;
    int port = 0;
    // "https://127.0.0.1:<port>"
    std::string base() const;
    // The script served from the next request on.
    bool serve_script(const std::string &script);

private:
    std::string dir_;          // on the host, under /tmp
    std::wstring trusted_key_; // the certificate's key in the machine's root store
};
