// The framework windows' classes and creation, and the user-interface fonts.
#include "app_windows.h"

#include "app_state.h"
#include "develio_res.h"
#include "markup_window.h"
#include "font_util.h"
#include "rst_core.h"
#include "rst_image_ops.h"
#include "wnd_guard.h"

int app_create_fonts()
{
    HBITMAP strip = static_cast<HBITMAP>(
        LoadImageW(app_instance, MAKEINTRESOURCEW(IDB_STATUS_TEXTURE), IMAGE_BITMAP, 0, 0, LR_DEFAULTSIZE));
    if (strip) {
        rst_image_from_hbitmap(&status_texture, strip);
        DeleteObject(strip);
    }
    const wchar_t *face = font_ui_face();
    ui_font_title = font_create(font_ui_height(16), true, face, false, false, true);
    ui_font_text = font_create(font_ui_height(14), false, face, false, false, true);
    ui_font_body = font_create(font_ui_height(14), false, face, true, false, true);
    app_cursor = LoadCursorW(app_instance, MAKEINTRESOURCEW(IDC_DEVELIO_CURSOR));
    return 1;
}

int app_delete_fonts()
{
    HFONT *fonts[] = {&ui_font_title, &ui_font_text, &ui_font_body};
    for (HFONT *f : fonts) {
        if (*f)
            DeleteObject(*f);
        *f = nullptr;
    }
    return 1;
}

static ATOM app_register(const wchar_t *name, UINT style, WNDPROC proc, HICON icon, HCURSOR cursor, const wchar_t *menu)
{
    WNDCLASSW wc = {};
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.hInstance = app_instance;
    wc.hIcon = icon;
    wc.hCursor = cursor;
    wc.lpszMenuName = menu;
    wc.lpszClassName = name;
    return RegisterClassW(&wc);
}

int app_create_windows()
{
    app_register(L"Vitrelle_Main", CS_OWNDC, wnd_guarded<app_main_wndproc>,
                 LoadIconW(app_instance, MAKEINTRESOURCEW(IDI_DEVELIO)), LoadCursorW(nullptr, IDC_ARROW),
                 MAKEINTRESOURCEW(IDR_MAIN_MENU));
    app_register(L"Vitrelle_Workspace", CS_OWNDC | CS_DBLCLKS, wnd_guarded<workspace_wndproc>, nullptr, nullptr,
                 nullptr);
    app_register(L"Vitrelle_StatusBar", CS_PARENTDC, wnd_guarded<statusbar_wndproc>, nullptr, nullptr, nullptr);

    app_main_window = CreateWindowExW(WS_EX_ACCEPTFILES, L"Vitrelle_Main", L"Kaldris Draw KDS Develio",
                                      WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, -10, -10, 10, 10, nullptr, nullptr,
                                      app_instance, nullptr);
    app_workspace_window =
        CreateWindowExW(WS_EX_CLIENTEDGE, L"Vitrelle_Workspace", L"", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL,
                        0, 0, 32, 32, app_main_window, nullptr, app_instance, nullptr);
    app_status_window = CreateWindowExW(0, L"Vitrelle_StatusBar", L"", WS_CHILD | WS_VISIBLE, 0, 0, 32, 32,
                                        app_main_window, nullptr, app_instance, nullptr);
    ShowWindow(app_main_window, SW_SHOWMAXIMIZED);
    // Every development from now on ends by showing its mark-up text.
    markup_install();
    return IsWindow(app_main_window) ? 1 : 0;
}
