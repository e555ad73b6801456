// Config's entry point: everything else lives in config_lib.
#include <windows.h>

#include "cfg_main.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR command_line, int)
{
    return cfg_win_main(instance, command_line ? command_line : L"");
}
