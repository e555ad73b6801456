// Popup menus from the program's resources, tracked at the cursor for the workspace and the status bar.
#include "app_state.h"
#include "app_windows.h"
#include "bubble_window.h"
#include "util_window.h"
#include "xlat_ui.h"

int app_track_popup_menu(int menu_id)
{
    bubble_show(nullptr);
    HMENU menu = LoadMenuW(app_instance, MAKEINTRESOURCEW(menu_id));
    if (!menu)
        return 0;
    xlat_menu(menu);
    HMENU popup = GetSubMenu(menu, 0);
    POINT at = {0, 0};
    GetCursorPos(&at);
    const int id = (int)TrackPopupMenu(popup ? popup : menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, at.x, at.y,
                                       0, app_main_window, nullptr);
    DestroyMenu(menu);
    // A dismissed menu posts 0, which the command table ignores.
    PostMessageW(app_main_window, WM_COMMAND, (WPARAM)(unsigned)id, 0);
    return id;
}
