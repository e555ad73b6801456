// The curves control: the window class that edits the three channel curves.
#pragma once

// Registers the window class "adj_curves_disp". Returns 1 when registered.
int adj_curves_register();
