// Develio's entry point: everything else lives in the frame.
#include <windows.h>
#include "app_main.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR command_line, int)
{
    return app_winmain(instance, command_line ? command_line : L"");
}
