// A fault inside a dialog procedure ends that dialog and marks the run as failed.
#include <gtest/gtest.h>
#include <windows.h>

#include "cfg_guard.h"
#include "cfg_state.h"

namespace {

int g_messages_after_fault;

INT_PTR faulting_body(HWND, UINT msg, WPARAM, LPARAM)
{
    if (msg == WM_INITDIALOG) {
        volatile int *nowhere = nullptr;
        *nowhere = 1;
    }
    if (msg == WM_COMMAND)
        ++g_messages_after_fault;
    return FALSE;
}

INT_PTR CALLBACK faulting_proc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    return cfg_dialog_guarded(faulting_body, dialog, msg, wp, lp);
}

INT_PTR quiet_body(HWND dialog, UINT msg, WPARAM, LPARAM)
{
    if (msg == WM_INITDIALOG) {
        EndDialog(dialog, 42);
        return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK quiet_proc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    return cfg_dialog_guarded(quiet_body, dialog, msg, wp, lp);
}

// An empty dialog template: no controls, no menu, default class, empty title.
struct empty_template {
    DLGTEMPLATE t;
    WORD menu, cls, title, pad;
};

TEST(CfgGuard, FaultEndsTheDialogAndMarksTheRun)
{
    empty_template tpl = {};
    tpl.t.style = WS_POPUP | WS_CAPTION;
    tpl.t.cx = 100;
    tpl.t.cy = 50;
    cfg_fault_caught = 0;
    g_messages_after_fault = 0;
    INT_PTR r = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &tpl.t, nullptr, faulting_proc, 0);
    EXPECT_EQ(0, r);
    EXPECT_EQ(1, cfg_fault_caught);

    cfg_fault_caught = 0;
    EXPECT_EQ(42, DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &tpl.t, nullptr, quiet_proc, 0));
    EXPECT_EQ(0, cfg_fault_caught);
}

} // namespace
