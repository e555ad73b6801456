// Develio's start-up, message loop and shut-down.
#include "app_main.h"

int app_win_main(HINSTANCE instance, int show)
{
    (void)instance;
    (void)show;
    return 0;
}
