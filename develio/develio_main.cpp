// Develio's entry point: everything else lives in the frame.
#include <windows.h>
#include "app_main.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int show)
{
    return app_win_main(instance, show);
}
