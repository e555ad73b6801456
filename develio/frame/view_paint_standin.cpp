// Stand-in for the workspace painter until it is built: nothing is drawn.
#include "view_paint.h"

int view_paint(const RECT *area, bool update_now)
{
    (void)area;
    (void)update_now;
    return 0;
}
