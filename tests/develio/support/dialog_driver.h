// Driving Develio's modal dialogs in tests: the program's resources taken from the built Develio.exe, and
// actions run on a dialog from inside its own modal loop.
#pragma once
#include <windows.h>

#include <functional>

// While one lives, app_instance is the built Develio.exe loaded as a data file, so dialogs, menus and
// bitmaps come from the program's own resources.
struct develio_resources {
    HINSTANCE saved = nullptr;
    HMODULE module = nullptr;
    develio_resources();
    ~develio_resources();
    develio_resources(const develio_resources &) = delete;
    develio_resources &operator=(const develio_resources &) = delete;
};

// Runs open() (which shows a modal dialog and returns its result) and, from inside the dialog's modal loop,
// calls act(dialog) once a top-level dialog with the given caption exists. act must end the dialog. When a
// dialog of the thread is still open ten seconds after the call (the captioned one never came, or act did
// not end it), it is ended with -1 and the test fails. Returns what open() returned.
INT_PTR run_modal_dialog(const wchar_t *caption, const std::function<INT_PTR()> &open,
                         const std::function<void(HWND dialog)> &act);
