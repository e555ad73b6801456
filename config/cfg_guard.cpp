// The fault guard around Config's dialog procedures: a fault inside a dialog ends that dialog, and
// the run then answers as after any other fault.
#include "cfg_guard.h"

#include "cfg_state.h"
#include "fault_guard.h"

struct cfg_guarded_call {
    cfg_dialog_body body;
    HWND dialog;
    UINT msg;
    WPARAM wp;
    LPARAM lp;
    INT_PTR result;
};

static void cfg_guarded_run(void *arg)
{
    cfg_guarded_call *c = static_cast<cfg_guarded_call *>(arg);
    c->result = c->body(c->dialog, c->msg, c->wp, c->lp);
}

INT_PTR cfg_dialog_guarded(cfg_dialog_body body, HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    cfg_guarded_call call = {body, dialog, msg, wp, lp, 0};
    if (fault_call_guarded(cfg_guarded_run, &call, nullptr))
        return call.result;
    cfg_fault_caught = 1;
    EndDialog(dialog, 0);
    return 0;
}
