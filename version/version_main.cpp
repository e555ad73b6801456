// Version's entry point.
#include <windows.h>

#include "upd_check.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR command_line, int)
{
    return upd_win_main(instance, command_line);
}
