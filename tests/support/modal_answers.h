// Answers message boxes and file dialogs in-process through the project's modal seam, and records them.
#pragma once
#include <windows.h>
#include <commdlg.h>

#include <functional>
#include <string>
#include <vector>

#include "seam_scope.h"
#include "util_modal.h"

struct shown_box {
    HWND owner;
    std::wstring text, title;
    UINT flags;
};

// While one lives, every box and file dialog of the process goes to it: a box is recorded and answered
// with box_answer (IDOK by default); a file dialog calls open_answer or save_answer (none: cancelled,
// FALSE) and dialog_error is what the dialog tells of its FALSE (0: the user cancelled). The destructor
// puts back the calls it found. One at a time.
struct modal_answers {
    seam_scope<wnd_modal_calls> seam{wnd_modal};
    std::vector<shown_box> boxes;
    int box_answer = IDOK;
    std::function<BOOL(OPENFILENAMEW *)> open_answer, save_answer;
    int open_calls = 0, save_calls = 0;
    DWORD dialog_error = 0;

    modal_answers();
    ~modal_answers();
    modal_answers(const modal_answers &) = delete;
    modal_answers &operator=(const modal_answers &) = delete;
};
