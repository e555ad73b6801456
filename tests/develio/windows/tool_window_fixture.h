// Tool-window test fixture: Develio's resources from the built program, a main window to own the
// tool windows, a fresh document record, and readers of dialog controls.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "dialog_driver.h"
#include "status_record.h"

class ToolWindowTest : public ::testing::Test {
protected:
    develio_resources resources; // the dialogs' templates
    status_record status;        // what the windows report on the status bar
    void SetUp() override;
    void TearDown() override;

public:
    // Dispatches every queued message (the posted stores among them).
    static void pump();
    static std::wstring text_of(HWND dialog, int id);
    static void set_text(HWND dialog, int id, const std::wstring &text);
    static bool checked(HWND dialog, int id);
    static bool enabled(HWND dialog, int id);
    // A click as the user makes it: the control changes state and notifies the dialog.
    static void click(HWND dialog, int id);
};
