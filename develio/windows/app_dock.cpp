// Docking the tool windows along the lower right of the workspace (Window > Dock All).
#include "main_window.h"

#include "app_state.h"

POINT app_dock_position(const RECT *workspace, const RECT *others, int other_count, int tool_w, int tool_h)
{
    int right = workspace->right - 20;
    for (int i = 0; i < other_count; ++i)
        if (others[i].left - 12 < right)
            right = others[i].left - 12;
    POINT at;
    at.x = right - tool_w;
    if (at.x < workspace->left)
        at.x = workspace->left;
    at.y = workspace->bottom - 44 - tool_h;
    return at;
}

int app_dock_tool_window(HWND tool)
{
    RECT workspace, self;
    GetWindowRect(app_workspace_window, &workspace);
    GetWindowRect(tool, &self);
    const HWND order[] = {app_markup_window, app_curves_window, app_sharpness_window};
    RECT others[3];
    int n = 0;
    for (HWND other : order)
        if (other && other != tool && IsWindow(other) && IsWindowVisible(other))
            GetWindowRect(other, &others[n++]);
    POINT at = app_dock_position(&workspace, others, n, self.right - self.left, self.bottom - self.top);
    SetWindowPos(tool, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 1;
}

int app_dock_all()
{
    const HWND tools[] = {app_curves_window, app_sharpness_window, app_markup_window, app_camsetup_window};
    for (HWND tool : tools)
        if (tool)
            ShowWindow(tool, SW_HIDE);
    // Each one is shown right after its own placement, so the next one is placed left of it.
    for (HWND tool : tools) {
        if (!tool)
            continue;
        if (IsWindow(tool))
            SendMessageW(tool, msg_dock, 0, 0);
        ShowWindow(tool, SW_SHOWNOACTIVATE);
    }
    return 1;
}
