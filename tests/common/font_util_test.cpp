// Font creation and the installed-face test (the test prefix maps Calibri and Arial to installed faces).
#include <gtest/gtest.h>
#include <windows.h>

#include "font_util.h"

TEST(FontCreate, RequestsWhatItIsGiven)
{
    struct font_case {
        int height;
        bool bold, italic, underline, cleartype;
    } cases[] = {
        {16, false, false, false, false},
        {13, true, false, false, true},
        {22, false, true, true, false},
    };
    for (const font_case &c : cases) {
        HFONT f = font_create(c.height, c.bold, L"Arial", c.italic, c.underline, c.cleartype);
        ASSERT_NE(nullptr, f);
        LOGFONTW lf = {};
        ASSERT_EQ((int)sizeof lf, GetObjectW(f, sizeof lf, &lf));
        EXPECT_EQ(-c.height, lf.lfHeight);
        EXPECT_EQ(c.bold ? 700 : 400, lf.lfWeight);
        EXPECT_EQ(c.italic, lf.lfItalic != 0);
        EXPECT_EQ(c.underline, lf.lfUnderline != 0);
        EXPECT_EQ(0, lf.lfStrikeOut);
        EXPECT_EQ(DEFAULT_CHARSET, lf.lfCharSet);
        EXPECT_EQ(c.cleartype ? CLEARTYPE_QUALITY : ANTIALIASED_QUALITY, lf.lfQuality);
        EXPECT_STREQ(L"Arial", lf.lfFaceName);

        // The character height in pixels is what the font is asked for: ascent + descent - internal leading.
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, f);
        TEXTMETRICW tm;
        ASSERT_TRUE(GetTextMetricsW(dc, &tm));
        EXPECT_NEAR(c.height, tm.tmHeight - tm.tmInternalLeading, 1);
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(f);
    }
}

TEST(FontFace, AvailableFaces)
{
    struct face_case {
        const wchar_t *face;
        int expect;
    } cases[] = {
        {L"Calibri", 1}, {L"calibri", 1}, {L"CALIBRI", 1}, {L"Arial", 1}, {L"Kaldris No Such Face", 0},
        {L"", 0},        {nullptr, 0},
    };
    for (const face_case &c : cases)
        EXPECT_EQ(c.expect, font_face_available(c.face)) << (c.face ? c.face : L"(null)");
}

// The test prefix maps Calibri to an installed face, so the interface takes it at the sizes given for it.
TEST(FontFace, UserInterfaceFaceIsCalibriWhenInstalled)
{
    EXPECT_STREQ(L"Calibri", font_ui_face());
    EXPECT_EQ(16, font_ui_height(16));
}
