// Stand-in for the workspace's fit after opening: the painter fits the picture by itself for now.
#include "view_zoom_standin.h"

int view_zoom_fit_snapped()
{
    return 0;
}
