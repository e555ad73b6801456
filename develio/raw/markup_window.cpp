// Mark-up window stand-in: counts the requests until the window is built.
#include "markup_window.h"

int markup_show_count;

int markup_show_window()
{
    markup_show_count++;
    return 0;
}
