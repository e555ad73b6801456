// Docking of the tool windows at the lower right of the workspace.
#include "main_window.h"
#include "util_window.h"

int app_dock_tool_window(HWND tool)
{
    RECT ws, own;
    if (!GetWindowRect(app_workspace_window, &ws) || !GetWindowRect(tool, &own))
        return 1;
    int w = own.right - own.left, h = own.bottom - own.top;
    int x = ws.right - 20 - w;
    if (x < ws.left)
        x = ws.left;
    SetWindowPos(tool, nullptr, x, ws.bottom - 44 - h, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 1;
}
