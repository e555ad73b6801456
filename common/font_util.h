// Font creation and the test whether a font face is installed.
#pragma once
#include <windows.h>

// A font of the given pixel height (character height, not cell height) and face; weight 700 when bold,
// cleartype or antialiased quality. The caller deletes it with DeleteObject.
HFONT font_create(int pixel_height, bool bold, const wchar_t *face, bool italic, bool underline, bool cleartype);
// 1 when the system answers a request for face with a face whose name contains it (ignoring the case of
// A to Z), 0 when it substitutes another face or nothing can be asked.
int font_face_available(const wchar_t *face);
