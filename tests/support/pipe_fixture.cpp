// Test helper: a named-pipe server that tells whether any client ever connected to it.
#include "pipe_fixture.h"

#include <stdio.h>

test_pipe::test_pipe(const wchar_t *tag, const wchar_t *suffix)
{
    wchar_t own[128];
    swprintf(own, 128, L"kds_%ls_%lu%ls", tag, (unsigned long)GetCurrentProcessId(), suffix);
    name = own;
    path = L"\\\\.\\pipe\\" + name;
    server = CreateNamedPipeW(path.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_NOWAIT, 1, 512, 512, 0, nullptr);
    if (server != INVALID_HANDLE_VALUE)
        watcher = std::thread([this] {
            while (!stop) {
                check();
                Sleep(5);
            }
        });
}

test_pipe::~test_pipe()
{
    stop = true;
    if (watcher.joinable())
        watcher.join();
    if (server != INVALID_HANDLE_VALUE)
        CloseHandle(server);
}

// In no-wait mode a server nobody reached answers "listening"; one that was reached answers
// "connected", or "no data" once the client has gone again. A client is cut off at once.
bool test_pipe::check()
{
    std::lock_guard<std::mutex> one(asking);
    if (!ConnectNamedPipe(server, nullptr) && GetLastError() != ERROR_PIPE_LISTENING) {
        reached = true;
        DisconnectNamedPipe(server);
    }
    return reached;
}

bool test_pipe::still_listening()
{
    return server != INVALID_HANDLE_VALUE && !check();
}
