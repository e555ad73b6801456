// Workspace test fixture: a scrollable window standing in for the workspace, a display image of
// chosen pixels, and the record reset around each test.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <stdint.h>

#include <vector>

#include "rst_core.h"

class ViewTest : public ::testing::Test {
protected:
    HWND window = nullptr;
    void SetUp() override;
    void TearDown() override;
    // Makes the workspace window with the given client size (scroll bars included in the frame).
    void make_window(int client_w, int client_h);
    void resize_client(int client_w, int client_h);
    RECT client() const;
    // A w x h display image filled by fn(x, y).
    void make_image(uint32_t w, uint32_t h, uint32_t (*fn)(uint32_t x, uint32_t y));
    uint32_t buffer_px(int x, int y) const;
    std::vector<uint32_t> snapshot() const; // client-sized copy of the back buffer
};

// Colour of a pixel that no two pixels of a test picture share.
uint32_t view_test_pattern(uint32_t x, uint32_t y);
