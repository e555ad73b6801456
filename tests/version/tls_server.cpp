// The tests' https server: python3's ssl module on the host, started from inside Wine.
#include "tls_server.h"

#include <stdlib.h>

#include <string>

#include "test_util.h"

namespace {

// Runs on the host with python3; argument: its folder, which holds the certificate it makes, the files
// it serves and, once it listens, the file "port". It ends when the file "stop" appears, or after three
// minutes.
const char server_source[] = R"PY(
import os, socket, ssl, struct, subprocess, sys, threading, time
d = sys.argv[1]
subprocess.run(['openssl', 'req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-keyout', d + '/key.pem',
                '-out', d + '/cert.pem', '-days', '2', '-subj', '/CN=127.0.0.1',
                '-addext', 'subjectAltName=IP:127.0.0.1,DNS:127.0.0.1',
                '-addext', 'keyUsage=critical,digitalSignature,keyEncipherment,keyCertSign',
                '-addext', 'extendedKeyUsage=serverAuth'], check=True, capture_output=True)
subprocess.run(['openssl', 'x509', '-in', d + '/cert.pem', '-outform', 'DER', '-out', d + '/cert.der'],
               check=True, capture_output=True)
import hashlib
with open(d + '/cert.der', 'rb') as f, open(d + '/cert.sha1', 'w') as out:
    out.write(hashlib.sha1(f.read()).hexdigest().upper())
ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
ctx.load_cert_chain(d + '/cert.pem', d + '/key.pem')
listener = socket.socket()
listener.bind(('127.0.0.1', 0))
listener.listen(16)
listener.settimeout(0.2)
with open(d + '/port.tmp', 'w') as f:
    f.write(str(listener.getsockname()[1]))
os.rename(d + '/port.tmp', d + '/port')

def serve(raw):
    try:
        raw.settimeout(10)
        conn = ctx.wrap_socket(raw, server_side=True)
        request = b''
        while b'\r\n\r\n' not in request and len(request) < 65536:
            piece = conn.recv(4096)
            if not piece:
                break
            request += piece
        words = request.split(b' ')
        path = words[1].decode() if len(words) > 1 else '/'
        form = path.split('/')[1] if path.count('/') > 1 else ''
        name = 'script.txt' if path.endswith('/version/kaldris_draw_kds.txt') else 'picture.bin'
        with open(os.path.join(d, name), 'rb') as f:
            body = f.read()
        whole = ('length', 'chunked', 'length-twice', 'length-same')
        if form not in whole:
            body = body[:-9]
        head = b'HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n'
        if form in ('length', 'length-short'):
            head += b'Content-Length: %d\r\n' % (len(body) + (9 if form == 'length-short' else 0))
        elif form in ('length-twice', 'length-same'):
            first = len(body) - (9 if form == 'length-twice' else 0)
            head += b'Content-Length: %d\r\nContent-Length: %d\r\n' % (first, len(body))
        elif form.startswith('chunked'):
            head += b'Transfer-Encoding: chunked\r\n'
        elif form not in ('close', 'close-notify'):
            head, body = b'HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n', b''
        out = head + b'\r\n'
        if form.startswith('chunked'):
            for at in range(0, len(body), 16):
                piece = body[at:at + 16]
                if at + 16 >= len(body) and form == 'chunked-inside':
                    out += b'%x\r\n' % (len(piece) + 9) + piece
                else:
                    out += b'%x\r\n' % len(piece) + piece + b'\r\n'
            if form == 'chunked':
                out += b'0\r\n\r\n'
        else:
            out += body
        conn.sendall(out)
        if form in whole + ('close-notify',):
            # TLS's close, then the connection's, without waiting long for the client's own close.
            conn.settimeout(0.5)
            try:
                conn.unwrap()
            except (OSError, ValueError):
                pass
        elif form == 'chunked-reset':
            conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack('ii', 1, 0))
        # Closing the socket without unwrap() sends no close_notify: the TLS stream just stops.
        conn.close()
    except Exception:
        pass

started = time.time()
while not os.path.exists(d + '/stop') and time.time() - started < 180:
    try:
        client, _ = listener.accept()
    except socket.timeout:
        continue
    threading.Thread(target=serve, args=(client,), daemon=True).start()
)PY";

std::wstring host_path(const std::string &unix_path)
{
    std::wstring out = L"Z:";
    for (char c : unix_path)
        out += c == '/' ? L'\\' : (wchar_t)(unsigned char)c;
    return out;
}

bool write_file(const std::wstring &path, const std::string &bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD done = 0;
    BOOL ok = WriteFile(file, bytes.data(), (DWORD)bytes.size(), &done, nullptr) && done == bytes.size();
    CloseHandle(file);
    return ok;
}

// Where the machine's root store keeps a certificate: a key named by its SHA-1 hash, whose value "Blob"
// holds its stored properties, here only the certificate itself (property 32, then 1, then its size).
const wchar_t root_certificates_key[] = L"Software\\Microsoft\\SystemCertificates\\Root\\Certificates\\";

std::string le32_bytes(uint32_t v)
{
    return std::string{(char)v, (char)(v >> 8), (char)(v >> 16), (char)(v >> 24)};
}

} // namespace

test_tls_server::test_tls_server(const std::string &picture)
{
    static int runs = 0;
    dir_ = "/tmp/kds-tls-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++runs);
    const std::wstring dir = host_path(dir_);
    if (!CreateDirectoryW(dir.c_str(), nullptr) || !write_file(dir + L"\\server.py", server_source) ||
        !write_file(dir + L"\\script.txt", "") || !write_file(dir + L"\\picture.bin", picture)) {
        failure = "the host's /tmp cannot be written";
        return;
    }
    std::wstring command =
        L"python3 " + std::wstring(dir_.begin(), dir_.end()) + L"/server.py " + std::wstring(dir_.begin(), dir_.end());
    STARTUPINFOW start = {};
    start.cb = sizeof start;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(L"Z:\\usr\\bin\\python3", &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start,
                        &process)) {
        failure = "python3 cannot be started on the host";
        return;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    for (int waited = 0; waited < 30000 && port == 0; waited += 100) {
        std::string text = test_read_file(dir + L"\\port");
        if (!text.empty())
            port = atoi(text.c_str());
        else
            Sleep(100);
    }
    if (port == 0) {
        failure = "the host's server made no certificate or did not listen (python3's ssl, openssl)";
        return;
    }
    // Written to the registry rather than through the certificate store: the store, once opened, makes the
    // process's chain engine with the roots of that moment, and WinHTTP would not see one added after.
    const std::string der = test_read_file(dir + L"\\cert.der"), hash = test_read_file(dir + L"\\cert.sha1");
    if (der.empty() || hash.size() != 40) {
        failure = "the host's server made no certificate";
        return;
    }
    const std::string blob = le32_bytes(32) + le32_bytes(1) + le32_bytes((uint32_t)der.size()) + der;
    trusted_key_ = root_certificates_key + std::wstring(hash.begin(), hash.end());
    HKEY key;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, trusted_key_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
        trusted_key_.clear();
        failure = "the prefix's root store cannot be written";
        return;
    }
    RegSetValueExW(key, L"Blob", 0, REG_BINARY, reinterpret_cast<const BYTE *>(blob.data()), (DWORD)blob.size());
    RegCloseKey(key);
}

test_tls_server::~test_tls_server()
{
    if (!trusted_key_.empty())
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, trusted_key_.c_str());
    const std::wstring dir = host_path(dir_);
    write_file(dir + L"\\stop", "");
    // The server sees the stop file within its accept poll; its files go with the folder.
    Sleep(500);
    for (const wchar_t *name : {L"server.py", L"script.txt", L"picture.bin", L"port", L"key.pem", L"cert.pem",
                                L"cert.der", L"cert.sha1", L"stop"})
        DeleteFileW((dir + L"\\" + name).c_str());
    RemoveDirectoryW(dir.c_str());
}

bool test_tls_server::serve_script(const std::string &script)
{
    return write_file(host_path(dir_) + L"\\script.txt", script);
}

std::string test_tls_server::base() const
{
    return "https://127.0.0.1:" + std::to_string(port);
}
