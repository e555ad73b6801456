// Font creation, the test whether a font face is installed, and the face of the user interface.
#include "font_util.h"
#include "util_text.h"

#include <wchar.h>

HFONT font_create(int pixel_height, bool bold, const wchar_t *face, bool italic, bool underline, bool cleartype)
{
    return CreateFontW(-pixel_height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic, underline, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, cleartype ? CLEARTYPE_QUALITY : ANTIALIASED_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, face);
}

int font_face_available(const wchar_t *face)
{
    // An empty name would be found in any face; it names none.
    if (!face || !*face)
        return 0;
    wchar_t chosen[256];
    chosen[0] = 0;
    HDC dc = CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr);
    if (dc) {
        HFONT font = CreateFontW(-16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
        if (font) {
            HGDIOBJ old = SelectObject(dc, font);
            if (GetTextFaceW(dc, 256, chosen) <= 0)
                chosen[0] = 0;
            SelectObject(dc, old);
            DeleteObject(font);
        }
        DeleteDC(dc);
    }
    chosen[255] = 0;
    wchar_t wanted[256];
    size_t n = 0;
    while (n < 255 && face[n]) {
        wanted[n] = face[n];
        ++n;
    }
    wanted[n] = 0;
    return chosen[0] && text_find_nocase(chosen, wanted) ? 1 : 0;
}

// Asking makes a device context and a font, and the bubble lays itself out on every move of the pointer.
static int font_ui_calibri = -1;

const wchar_t *font_ui_face()
{
    if (font_ui_calibri < 0)
        font_ui_calibri = font_face_available(L"Calibri");
    return font_ui_calibri ? L"Calibri" : L"Arial";
}

int font_ui_height(int calibri_height)
{
    font_ui_face();
    return font_ui_calibri ? calibri_height : calibri_height - 2;
}
