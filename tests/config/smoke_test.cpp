// Placeholder so the config test program links until its first real tests land.
#include <gtest/gtest.h>

TEST(Build, Links) { SUCCEED(); }
