// A memory DC that receives Config's list items, and the pixels a dialog's item leaves on it.
#pragma once
#include <windows.h>

#include <stdint.h>
#include <vector>

// A memory DC with a bitmap to receive the copy to the screen.
struct screen_dc {
    HDC dc;
    HBITMAP bm;
    HGDIOBJ old;
    int w, h;
    screen_dc(int width, int height) : w(width), h(height)
    {
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        bm = CreateCompatibleBitmap(screen, w, h);
        ReleaseDC(nullptr, screen);
        old = SelectObject(dc, bm);
    }
    ~screen_dc()
    {
        SelectObject(dc, old);
        DeleteObject(bm);
        DeleteDC(dc);
    }
    screen_dc(const screen_dc &) = delete;
    screen_dc &operator=(const screen_dc &) = delete;

    // The bitmap's pixels, top row first, as 32-bit words.
    std::vector<uint32_t> pixels() const
    {
        std::vector<uint32_t> out((size_t)w * h);
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        SelectObject(dc, old); // GetDIBits wants the bitmap out of any DC
        GetDIBits(dc, bm, 0, (UINT)h, out.data(), &bi, DIB_RGB_COLORS);
        SelectObject(dc, bm);
        return out;
    }
};

// Has the dialog draw item index of its owner-drawn list control id (h pixels high) onto a new screen, the
// way the list asks for it, and returns what it left there.
inline std::vector<uint32_t> item_screen_paint(HWND dialog, int id, int index, int w, int h)
{
    screen_dc screen(w, h);
    PatBlt(screen.dc, 0, 0, w, h, BLACKNESS);
    DRAWITEMSTRUCT d = {};
    d.CtlType = ODT_LISTBOX;
    d.CtlID = (UINT)id;
    d.itemID = (UINT)index;
    d.itemAction = ODA_DRAWENTIRE;
    d.hwndItem = GetDlgItem(dialog, id);
    d.hDC = screen.dc;
    d.rcItem = {0, 0, w, h};
    SendMessageW(dialog, WM_DRAWITEM, (WPARAM)id, (LPARAM)&d);
    return screen.pixels();
}
