// When a body read from the update server counts as whole: only where its stated length confirms its end.
#include <gtest/gtest.h>

#include "upd_net.h"

namespace {

TEST(UpdBody, OnlyABodyWhoseStatedLengthArrivedIsWhole)
{
    const int cap = 100;
    struct body_case {
        const char *name;
        int count, announced;
        upd_body_end end;
    } cases[] = {
        {"broken read", -1, 50, UPD_BODY_BROKEN},
        {"nothing", 0, 50, UPD_BODY_EMPTY},
        {"stated length received", 50, 50, UPD_BODY_WHOLE},
        {"one byte short of it", 49, 50, UPD_BODY_SHORT},
        {"one byte beyond it", 51, 50, UPD_BODY_SHORT},
        {"no stated length", 50, -1, UPD_BODY_UNSIZED},
        // A cut reply with no length that happens to fill the buffer is still no confirmed end.
        {"no stated length, buffer full", cap, -1, UPD_BODY_UNSIZED},
        {"stated as the buffer, received", cap, cap, UPD_BODY_WHOLE},
        // The buffer holds only the start of a longer reply: that start is what is read of it.
        {"stated beyond the buffer, buffer full", cap, cap + 5000, UPD_BODY_WHOLE},
        {"stated beyond the buffer, cut before it is full", cap - 1, cap + 5000, UPD_BODY_SHORT},
    };
    for (const body_case &c : cases)
        EXPECT_EQ(c.end, upd_body_check(c.count, c.announced, cap)) << c.name;
}

} // namespace
