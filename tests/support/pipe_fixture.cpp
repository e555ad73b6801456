// Test helper: a named-pipe server that tells whether any client ever connected to it.
#include "pipe_fixture.h"

#include <stdio.h>

test_pipe::test_pipe(const wchar_t *tag, const wchar_t *suffix)
{
    wchar_t own[128];
    swprintf(own, 128, L"kds_%ls_%lu%ls", tag, (unsigned long)GetCurrentProcessId(), suffix);
    name = own;
    path = L"\\\\.\\pipe\\" + name;
    server = CreateNamedPipeW(path.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_NOWAIT, 4, 512, 512, 0, nullptr);
}

test_pipe::~test_pipe()
{
    if (server != INVALID_HANDLE_VALUE)
        CloseHandle(server);
}

bool test_pipe::still_listening() const
{
    // In no-wait mode a server nobody reached answers "listening"; one that was reached answers
    // "connected", or "no data" once the client has gone again.
    if (server == INVALID_HANDLE_VALUE)
        return false;
    return !ConnectNamedPipe(server, nullptr) && GetLastError() == ERROR_PIPE_LISTENING;
}
