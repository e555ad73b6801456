// The modal seam answered by the tests.
#include "modal_answers.h"

#include "util_modal.h"

static modal_answers *modal_current;

static int answer_box(HWND owner, const wchar_t *text, const wchar_t *title, UINT flags)
{
    modal_current->boxes.push_back({owner, text ? text : L"", title ? title : L"", flags});
    return modal_current->box_answer;
}

static BOOL answer_open(OPENFILENAMEW *ofn)
{
    ++modal_current->open_calls;
    return modal_current->open_answer ? modal_current->open_answer(ofn) : FALSE;
}

static BOOL answer_save(OPENFILENAMEW *ofn)
{
    ++modal_current->save_calls;
    return modal_current->save_answer ? modal_current->save_answer(ofn) : FALSE;
}

static DWORD answer_dialog_error(void)
{
    return modal_current->dialog_error;
}

modal_answers::modal_answers()
{
    modal_current = this;
    wnd_modal.message_box = answer_box;
    wnd_modal.open_file = answer_open;
    wnd_modal.save_file = answer_save;
    wnd_modal.dialog_error = answer_dialog_error;
}

modal_answers::~modal_answers()
{
    modal_current = nullptr;
}
