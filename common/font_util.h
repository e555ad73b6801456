// Font creation, the test whether a font face is installed, and the face of the user interface.
#pragma once
#include <windows.h>

// A font of the given pixel height (character height, not cell height) and face; weight 700 when bold,
// cleartype or antialiased quality. The caller deletes it with DeleteObject.
HFONT font_create(int pixel_height, bool bold, const wchar_t *face, bool italic, bool underline, bool cleartype);
// 1 when the system answers a request for face with a face whose name contains it (ignoring the case of
// A to Z), 0 when it substitutes another face or nothing can be asked.
int font_face_available(const wchar_t *face);

// The face of the suite's user interface: "Calibri" when it is installed, else "Arial". The system is asked
// on the first call only; the answer holds for the rest of the program's run.
const wchar_t *font_ui_face();
// A text size given for Calibri, in the face of font_ui_face: Arial, which runs larger, 2 pixels less.
int font_ui_height(int calibri_height);
