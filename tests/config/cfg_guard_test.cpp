// A fault inside a dialog procedure ends that dialog and marks the run as failed.
#include <gtest/gtest.h>
#include <windows.h>

#include "cfg_dialogs.h"
#include "cfg_guard.h"
#include "cfg_state.h"
#include "config_res.h"
#include "test_deadline.h"
#include "fault_probe.h"

namespace {

int g_messages_after_fault;

INT_PTR CALLBACK faulting_proc(HWND, UINT msg, WPARAM, LPARAM)
{
    if (msg == WM_INITDIALOG) {
        volatile int *nowhere = nullptr;
        *nowhere = 1;
    }
    if (msg == WM_COMMAND)
        ++g_messages_after_fault;
    return FALSE;
}

INT_PTR CALLBACK quiet_proc(HWND dialog, UINT msg, WPARAM, LPARAM)
{
    if (msg == WM_INITDIALOG) {
        EndDialog(dialog, 42);
        return TRUE;
    }
    return FALSE;
}

// Config's main dialog, made to fault once it is up: it posts itself the probe's message, and the
// probe's fault is raised in place of that message's handling. Kind 0 raises nothing and cancels.
WPARAM g_probe_kind;
INT_PTR CALLBACK probed_main_proc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == fault_probe_message) {
        if (wp == 0)
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        fault_probe_raise(wp);
        return TRUE;
    }
    INT_PTR r = cfg_main_dialog_proc(dialog, msg, wp, lp);
    if (msg == WM_INITDIALOG)
        PostMessageW(dialog, fault_probe_message, g_probe_kind, 0);
    return r;
}

// Every dialog here ends by itself at once; one still open after this long is ended, and the test fails.
const unsigned dialog_deadline_s = 20;
const char *const dialog_deadline_label = "a dialog that ends by itself";

// An empty dialog template: no controls, no menu, default class, empty title.
struct empty_template {
    DLGTEMPLATE t;
    WORD menu, cls, title, pad;
};

struct cfg_guard_fixture : ::testing::Test {
    void SetUp() override
    {
        cfg_instance = GetModuleHandleW(nullptr);
        cfg_fault_caught = 0;
        wnd_fault_handler = cfg_dialog_fault;
    }
    void TearDown() override { wnd_fault_handler = nullptr; }
};

TEST_F(cfg_guard_fixture, FaultEndsTheDialogAndMarksTheRun)
{
    empty_template tpl = {};
    tpl.t.style = WS_POPUP | WS_CAPTION;
    tpl.t.cx = 100;
    tpl.t.cy = 50;
    g_messages_after_fault = 0;
    test_modal_deadline deadline(dialog_deadline_label, dialog_deadline_s);
    INT_PTR r =
        DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &tpl.t, nullptr, wnd_guarded_dialog<faulting_proc>, 0);
    EXPECT_EQ(0, r);
    EXPECT_EQ(1, cfg_fault_caught);

    cfg_fault_caught = 0;
    EXPECT_EQ(42,
              DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &tpl.t, nullptr, wnd_guarded_dialog<quiet_proc>, 0));
    EXPECT_EQ(0, cfg_fault_caught);
}

TEST_F(cfg_guard_fixture, EveryKindOfFaultInTheMainDialogEndsItAndConfigGoesOn)
{
    const WPARAM kinds[] = {1, 2, 3};
    test_modal_deadline deadline(dialog_deadline_label, dialog_deadline_s);
    for (WPARAM kind : kinds) {
        cfg_fault_caught = 0;
        g_probe_kind = kind;
        INT_PTR r = DialogBoxParamW(cfg_instance, MAKEINTRESOURCEW(IDD_CFG_MAIN), nullptr,
                                    wnd_guarded_dialog<probed_main_proc>, 0);
        EXPECT_EQ(0, r) << "kind " << kind;
        EXPECT_EQ(1, cfg_fault_caught) << "kind " << kind;
    }
    // The main dialog still opens and ends as usual afterwards: Cancel is its answer.
    cfg_fault_caught = 0;
    g_probe_kind = 0;
    EXPECT_EQ(IDCANCEL, DialogBoxParamW(cfg_instance, MAKEINTRESOURCEW(IDD_CFG_MAIN), nullptr,
                                        wnd_guarded_dialog<probed_main_proc>, 0));
    EXPECT_EQ(0, cfg_fault_caught);
}

} // namespace
