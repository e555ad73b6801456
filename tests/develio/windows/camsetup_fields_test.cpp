// Camera Setup's number readers: what each reads from the start of an edit's text, and what it refuses.
#include <gtest/gtest.h>
#include <stdint.h>
#include <wchar.h>
#include <string>
#include "camsetup_fields.h"

namespace {

TEST(CamSetupFields, NumberReaders)
{
    struct {
        const wchar_t *text;
        int u_ok;
        uint32_t u;
        int i_ok;
        int32_t i;
        int d_ok;
        double d;
    } cases[] = {
        {L"", 1, 0, 1, 0, 1, 0.0},
        {L"abc", 1, 0, 1, 0, 1, 0.0},
        {L"  42px", 1, 42, 1, 42, 1, 42.0},
        {L"4294967295", 1, 4294967295u, 0, 0, 1, 4294967295.0},
        {L"4294967296", 0, 0, 0, 0, 1, 4294967296.0},
        {L"-7", 1, 0, 1, -7, 1, -7.0},
        {L"-2147483648", 1, 0, 1, INT32_MIN, 1, -2147483648.0},
        {L"2147483648", 1, 2147483648u, 0, 0, 1, 2147483648.0},
        {L"2.5e3x", 1, 2, 1, 2, 1, 2500.0},
        {L".5", 1, 0, 1, 0, 1, 0.5},
        {L"1e", 1, 1, 1, 1, 1, 1.0},
        {L"0x10", 1, 0, 1, 0, 1, 0.0},
        {L"inf", 1, 0, 1, 0, 1, 0.0},
        {L"1e400", 1, 1, 1, 1, 0, 0.0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + wcslen(c.text)));
        uint32_t u = 77;
        int32_t i = 77;
        double d = 77;
        EXPECT_EQ(camsetup_parse_u32(c.text, &u), c.u_ok);
        EXPECT_EQ(u, c.u_ok ? c.u : 77u);
        EXPECT_EQ(camsetup_parse_i32(c.text, &i), c.i_ok);
        EXPECT_EQ(i, c.i_ok ? c.i : 77);
        EXPECT_EQ(camsetup_parse_double(c.text, &d), c.d_ok);
        EXPECT_EQ(d, c.d_ok ? c.d : 77.0);
    }
}

} // namespace
