// Develio's framework windows created in the test program (menus and dialogs from the built program),
// tool windows of a test class, and answers to popup menus of this thread.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <stdint.h>

#include <functional>
#include <memory>

#include "test_deadline.h"
#include "dialog_driver.h"

class MainWindowTest : public ::testing::Test {
protected:
    std::unique_ptr<develio_resources> resources;
    void SetUp() override;
    void TearDown() override;
    // Dispatches what is queued for this thread.
    void pump();
    LRESULT command(int id);
    // A w x h display image of distinct pixels.
    void make_image(uint32_t w, uint32_t h);
    // A tool window owned by the main window, w x h, hidden; it answers the dock message when docks.
    HWND make_tool(int w, int h, bool docks);
};

// While one lives, fn is called once with the first popup menu window that this thread shows, from
// inside the menu's own loop. A menu or dialog of the thread still open ten seconds after it was made is
// ended, and the test fails.
struct menu_answer {
    explicit menu_answer(std::function<void(HWND menu)> fn);
    ~menu_answer();
    menu_answer(const menu_answer &) = delete;
    menu_answer &operator=(const menu_answer &) = delete;
    UINT_PTR timer;
    test_modal_deadline deadline{"a popup menu", 10};
};
