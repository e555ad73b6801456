// Stand-in for the suite's sibling programs, the help viewer and the browser: records that it was
// started by appending its own path and command line, as UTF-8, to the file named by the
// environment variable KDS_RECORDER_LOG. Built once and copied under each program's name.
#include <windows.h>

static void recorder_append(HANDLE file, const wchar_t *text)
{
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1)
        return;
    char *buf = static_cast<char *>(HeapAlloc(GetProcessHeap(), 0, n));
    if (!buf)
        return;
    WideCharToMultiByte(CP_UTF8, 0, text, -1, buf, n, nullptr, nullptr);
    DWORD done;
    WriteFile(file, buf, n - 1, &done, nullptr);
    HeapFree(GetProcessHeap(), 0, buf);
}

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    wchar_t log[MAX_PATH];
    DWORD n = GetEnvironmentVariableW(L"KDS_RECORDER_LOG", log, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return 1;
    // Several stand-ins may start at once: append under an exclusive open, retrying briefly.
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int i = 0; i < 200 && file == INVALID_HANDLE_VALUE; ++i) {
        file = CreateFileW(log, FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            Sleep(10);
    }
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    wchar_t self[MAX_PATH * 2];
    DWORD len = GetModuleFileNameW(nullptr, self, MAX_PATH * 2);
    self[len < MAX_PATH * 2 ? len : MAX_PATH * 2 - 1] = 0;
    recorder_append(file, self);
    recorder_append(file, L"\t");
    recorder_append(file, GetCommandLineW());
    recorder_append(file, L"\n");
    CloseHandle(file);
    return 0;
}
