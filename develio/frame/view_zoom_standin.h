// Stand-in for the workspace's fit after opening, until the workspace geometry is built.
#pragma once

// Fits the zoom to a newly opened image. Returns 1 when the zoom changed.
int view_zoom_fit_snapped();
