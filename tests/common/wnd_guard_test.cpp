// The guard around window and dialog procedures: a fault in a handler reaches the program's handler
// once and the message counts as handled; an outer handler sending to a faulting window goes on.
#include <gtest/gtest.h>
#include <windows.h>

#include "fault_probe.h"
#include "wnd_guard.h"

namespace {

volatile int *volatile guard_null = nullptr;
const UINT msg_fault = WM_APP + 1, msg_send_on = WM_APP + 2;

struct seen_fault {
    int calls;
    uint32_t code;
    uint32_t flags;
    HWND window;
    UINT message;
};
seen_fault seen;

void record_fault(const fault_info *info, HWND window, UINT message)
{
    seen.calls++;
    seen.code = info->code;
    seen.flags = info->flags;
    seen.window = window;
    seen.message = message;
}

LRESULT CALLBACK guard_test_proc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == msg_fault || (m == WM_PAINT && GetPropW(w, L"fault_paint"))) {
        *guard_null = 1;
        return 5;
    }
    if (m == msg_send_on) // an outer handler: the inner window's fault must not end it
        return SendMessageW(reinterpret_cast<HWND>(wp), msg_fault, 0, 0) + 40;
    if (m == WM_APP + 3)
        return 33;
    return DefWindowProcW(w, m, wp, lp);
}

struct wnd_guard_fixture : ::testing::Test {
    HWND a = nullptr, b = nullptr;
    void SetUp() override
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = wnd_guarded<guard_test_proc>;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"kds_wnd_guard_test";
        RegisterClassW(&wc);
        a = CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 40, 40, nullptr, nullptr, wc.hInstance,
                            nullptr);
        b = CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 40, 40, nullptr, nullptr, wc.hInstance,
                            nullptr);
        seen = {};
        wnd_fault_handler = record_fault;
    }
    void TearDown() override
    {
        wnd_fault_handler = nullptr;
        DestroyWindow(a);
        DestroyWindow(b);
    }
};

} // namespace

TEST_F(wnd_guard_fixture, FaultInASentMessageReachesTheHandlerOnce)
{
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(33, SendMessageW(a, WM_APP + 3, 0, 0)); // results pass through
    EXPECT_EQ(0, seen.calls);

    EXPECT_EQ(0, SendMessageW(a, msg_fault, 0, 0));
    EXPECT_EQ(1, seen.calls);
    EXPECT_EQ((uint32_t)EXCEPTION_ACCESS_VIOLATION, seen.code);
    EXPECT_EQ(a, seen.window);
    EXPECT_EQ(msg_fault, seen.message);

    // The outer handler runs to its end with the inner window's result of 0.
    EXPECT_EQ(40, SendMessageW(a, msg_send_on, reinterpret_cast<WPARAM>(b), 0));
    EXPECT_EQ(2, seen.calls);
    EXPECT_EQ(b, seen.window);
}

TEST_F(wnd_guard_fixture, FaultingPaintIsValidated)
{
    SetPropW(a, L"fault_paint", reinterpret_cast<HANDLE>(1));
    ShowWindow(a, SW_SHOWNOACTIVATE);
    InvalidateRect(a, nullptr, FALSE);
    UpdateWindow(a);
    EXPECT_EQ(1, seen.calls);
    EXPECT_EQ((UINT)WM_PAINT, seen.message);
    EXPECT_FALSE(GetUpdateRect(a, nullptr, FALSE));
    RemovePropW(a, L"fault_paint");
}

namespace {

int g_dialog_answers;

INT_PTR CALLBACK guard_test_dlgproc(HWND, UINT m, WPARAM wp, LPARAM)
{
    if (m == WM_INITDIALOG)
        return TRUE;
    if (m == fault_probe_message) {
        fault_probe_raise(wp);
        return TRUE;
    }
    if (m == WM_APP + 3)
        ++g_dialog_answers;
    return FALSE;
}

// An empty dialog template: no controls, no menu, default class, empty title.
struct empty_dialog_template {
    DLGTEMPLATE t;
    WORD menu, cls, title, pad;
};

} // namespace

TEST_F(wnd_guard_fixture, EveryKindOfFaultInADialogReachesTheHandlerAndTheDialogGoesOn)
{
    empty_dialog_template tpl = {};
    tpl.t.style = WS_POPUP | WS_CAPTION;
    tpl.t.cx = 100;
    tpl.t.cy = 50;
    HWND dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), &tpl.t, nullptr,
                                             wnd_guarded_dialog<guard_test_dlgproc>, 0);
    ASSERT_NE(nullptr, dialog);
    struct fault_case {
        WPARAM kind;
        uint32_t code;
        bool fatal;
    } cases[] = {
        {1, (uint32_t)EXCEPTION_ACCESS_VIOLATION, false},
        {2, (uint32_t)EXCEPTION_INT_DIVIDE_BY_ZERO, false},
        {3, (uint32_t)fault_probe_fatal_code, true},
    };
    for (const fault_case &c : cases) {
        seen = {};
        g_dialog_answers = 0;
        EXPECT_EQ(0, SendMessageW(dialog, fault_probe_message, c.kind, 0)) << "kind " << c.kind;
        EXPECT_EQ(1, seen.calls) << "kind " << c.kind;
        EXPECT_EQ(c.code, seen.code) << "kind " << c.kind;
        EXPECT_EQ(c.fatal, (seen.flags & EXCEPTION_NONCONTINUABLE) != 0) << "kind " << c.kind;
        EXPECT_EQ(dialog, seen.window) << "kind " << c.kind;
        EXPECT_EQ(fault_probe_message, seen.message) << "kind " << c.kind;
        SendMessageW(dialog, WM_APP + 3, 0, 0);
        EXPECT_EQ(1, g_dialog_answers) << "kind " << c.kind;
    }
    DestroyWindow(dialog);
}
