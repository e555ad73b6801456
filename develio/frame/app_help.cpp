// Develio's help: no help program is started from this build.
#include "app_help.h"

int help_open_page(int id, HWND owner)
{
    (void)id;
    (void)owner;
    return 0;
}
