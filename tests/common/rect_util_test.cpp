// Rectangle helpers: worked values, aliasing of outputs and inputs, and unusable pointers.
#include <gtest/gtest.h>
#include <windows.h>

#include "rect_util.h"

namespace {

RECT R(LONG l, LONG t, LONG r, LONG b)
{
    RECT x = {l, t, r, b};
    return x;
}

bool same(const RECT &a, const RECT &b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

::testing::AssertionResult rect_is(const RECT &want, const RECT &got)
{
    if (same(want, got))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.left << "," << got.top << "," << got.right << ","
                                         << got.bottom << ") want (" << want.left << "," << want.top << ","
                                         << want.right << "," << want.bottom << ")";
}

// Two pages: the first holds rectangles and is made read-only or inaccessible by the test.
struct guarded_page {
    BYTE *base;
    guarded_page() { base = (BYTE *)VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE); }
    ~guarded_page() { VirtualFree(base, 0, MEM_RELEASE); }
    RECT *rect(int i) { return (RECT *)base + i; }
    void protect(DWORD p)
    {
        DWORD old;
        VirtualProtect(base, 4096, p, &old);
    }
};

} // namespace

TEST(RectOps, WorkedValues)
{
    RECT r = R(0, 0, 0, 0);
    EXPECT_EQ(&r, rect_set_ordered(&r, 10, 5, 2, 8));
    EXPECT_TRUE(rect_is(R(2, 5, 10, 8), r));

    r = R(1, 2, -3, -4);
    EXPECT_EQ(&r, rect_offset16(&r));
    EXPECT_TRUE(rect_is(R(17, 18, 13, 12), r)); // not normalised

    r = R(10, 10, 0, 0);
    EXPECT_EQ(&r, rect_inflate(&r, 2, 2));
    EXPECT_TRUE(rect_is(R(-2, -2, 12, 12), r));
    r = R(0, 0, 10, 10);
    EXPECT_EQ(&r, rect_inflate(&r, -3, 1));
    EXPECT_TRUE(rect_is(R(3, -1, 7, 11), r));

    r = R(9, 1, 3, 7);
    EXPECT_EQ(&r, rect_normalize(&r));
    EXPECT_TRUE(rect_is(R(3, 1, 9, 7), r));
}

TEST(RectOps, UnionTable)
{
    struct union_case {
        RECT a, b, out, a_after, b_after;
    } cases[] = {
        {R(0, 0, 10, 10), R(5, 5, 20, 20), R(0, 0, 20, 20), R(0, 0, 10, 10), R(5, 5, 20, 20)},
        {R(3, 3, 3, 9), R(5, 5, 20, 20), R(5, 5, 20, 20), R(3, 3, 3, 9), R(5, 5, 20, 20)},
        {R(5, 5, 20, 20), R(3, 3, 3, 9), R(5, 5, 20, 20), R(5, 5, 20, 20), R(3, 3, 3, 9)},
        {R(10, 10, 0, 0), R(20, 20, 5, 5), R(0, 0, 20, 20), R(0, 0, 10, 10), R(5, 5, 20, 20)},
        {R(-5, 0, -1, 4), R(2, -8, 3, -6), R(-5, -8, 3, 4), R(-5, 0, -1, 4), R(2, -8, 3, -6)},
        {R(1, 1, 1, 1), R(2, 2, 2, 2), R(2, 2, 2, 2), R(1, 1, 1, 1), R(2, 2, 2, 2)}, // both empty: b
    };
    for (const union_case &c : cases) {
        RECT a = c.a, b = c.b, out = R(-1, -1, -1, -1);
        EXPECT_EQ(&out, rect_union(&a, &b, &out));
        EXPECT_TRUE(rect_is(c.out, out));
        EXPECT_TRUE(rect_is(c.a_after, a));
        EXPECT_TRUE(rect_is(c.b_after, b));
    }
}

TEST(RectOps, IntersectTable)
{
    struct isect_case {
        RECT a, b, out;
        bool ok;
    } cases[] = {
        {R(0, 0, 10, 10), R(5, 5, 20, 20), R(5, 5, 10, 10), true},
        {R(0, 0, 10, 10), R(10, 0, 20, 10), R(10, 0, 10, 10), true}, // touching
        {R(0, 0, 10, 10), R(11, 0, 20, 10), R(0, 0, 0, 0), false},   // disjoint
        {R(0, 0, 10, 10), R(0, 12, 10, 20), R(0, 0, 0, 0), false},
        {R(3, 3, 3, 9), R(0, 0, 10, 10), R(0, 0, 0, 0), true}, // empty input
        {R(0, 0, 10, 10), R(4, 4, 4, 4), R(0, 0, 0, 0), true},
        {R(10, 10, 0, 0), R(20, 20, 5, 5), R(5, 5, 10, 10), true}, // reversed inputs
    };
    for (const isect_case &c : cases) {
        RECT a = c.a, b = c.b, out = R(-1, -1, -1, -1);
        RECT *got = rect_intersect(&a, &b, &out);
        EXPECT_EQ(c.ok ? &out : nullptr, got);
        EXPECT_TRUE(rect_is(c.out, out));
    }
}

TEST(RectOps, OutputMayBeAnInput)
{
    RECT a = R(10, 10, 0, 0), b = R(5, 5, 20, 20);
    EXPECT_EQ(&a, rect_union(&a, &b, &a));
    EXPECT_TRUE(rect_is(R(0, 0, 20, 20), a));

    a = R(0, 0, 10, 10);
    b = R(20, 20, 5, 5);
    EXPECT_EQ(&b, rect_intersect(&a, &b, &b));
    EXPECT_TRUE(rect_is(R(5, 5, 10, 10), b));

    a = R(8, 8, 2, 2);
    EXPECT_EQ(&a, rect_union(&a, &a, &a));
    EXPECT_TRUE(rect_is(R(2, 2, 8, 8), a));
    a = R(8, 8, 2, 2);
    EXPECT_EQ(&a, rect_intersect(&a, &a, &a));
    EXPECT_TRUE(rect_is(R(2, 2, 8, 8), a));
}

TEST(RectOps, WrapsInsteadOfOverflowing)
{
    RECT r = R(0x7FFFFFF8, 0, 0, 0);
    rect_offset16(&r);
    EXPECT_EQ((LONG)0x80000008, r.left);
    r = R(-0x7FFFFFFF, 0, 0x7FFFFFFF, 0);
    EXPECT_EQ(&r, rect_inflate(&r, 0x7FFFFFFF, 0));
    EXPECT_EQ(2, r.left);
    EXPECT_EQ(-2, r.right);
}

TEST(RectGuard, NullPointers)
{
    RECT a = R(0, 0, 1, 1), b = a, out = a;
    EXPECT_EQ(nullptr, rect_offset16(nullptr));
    EXPECT_EQ(nullptr, rect_set_ordered(nullptr, 1, 2, 3, 4));
    EXPECT_EQ(nullptr, rect_normalize(nullptr));
    EXPECT_EQ(nullptr, rect_inflate(nullptr, 1, 1));
    EXPECT_EQ(nullptr, rect_union(nullptr, &b, &out));
    EXPECT_EQ(nullptr, rect_union(&a, nullptr, &out));
    EXPECT_EQ(nullptr, rect_union(&a, &b, nullptr));
    EXPECT_EQ(nullptr, rect_intersect(nullptr, &b, &out));
    EXPECT_EQ(nullptr, rect_intersect(&a, nullptr, &out));
    EXPECT_EQ(nullptr, rect_intersect(&a, &b, nullptr));
}

TEST(RectGuard, InaccessibleMemory)
{
    guarded_page page;
    ASSERT_NE(nullptr, page.base);
    RECT *bad = page.rect(0);
    page.protect(PAGE_NOACCESS);
    RECT good = R(0, 0, 4, 4), out = R(0, 0, 0, 0);
    EXPECT_EQ(nullptr, rect_offset16(bad));
    EXPECT_EQ(nullptr, rect_set_ordered(bad, 1, 2, 3, 4));
    EXPECT_EQ(nullptr, rect_normalize(bad));
    EXPECT_EQ(nullptr, rect_inflate(bad, 1, 1));
    EXPECT_EQ(nullptr, rect_union(bad, &good, &out));
    EXPECT_EQ(nullptr, rect_union(&good, bad, &out));
    EXPECT_EQ(nullptr, rect_union(&good, &good, bad));
    EXPECT_EQ(nullptr, rect_intersect(bad, &good, &out));
    EXPECT_EQ(nullptr, rect_intersect(&good, &good, bad));
    // A wild pointer nowhere near mapped memory.
    RECT *wild = (RECT *)(UINT_PTR)0x10;
    EXPECT_EQ(nullptr, rect_normalize(wild));
    EXPECT_EQ(nullptr, rect_union(&good, wild, &out));
    page.protect(PAGE_READWRITE);
}

TEST(RectGuard, ReadOnlyMemory)
{
    guarded_page page;
    ASSERT_NE(nullptr, page.base);
    *page.rect(0) = R(0, 0, 10, 10); // normalised
    *page.rect(1) = R(5, 5, 20, 20); // normalised
    *page.rect(2) = R(9, 9, 1, 1);   // reversed: normalising must write it
    page.protect(PAGE_READONLY);
    const RECT *a = page.rect(0), *b = page.rect(1), *rev = page.rect(2);

    // Valid inputs that need no rewriting are only read.
    RECT out = R(-1, -1, -1, -1);
    EXPECT_EQ(&out, rect_union(a, b, &out));
    EXPECT_TRUE(rect_is(R(0, 0, 20, 20), out));
    EXPECT_EQ(&out, rect_intersect(a, b, &out));
    EXPECT_TRUE(rect_is(R(5, 5, 10, 10), out));
    EXPECT_EQ(page.rect(0), rect_normalize(page.rect(0)));

    // Read-only outputs, and a reversed input that cannot be rewritten, fail.
    EXPECT_EQ(nullptr, rect_union(a, b, page.rect(3)));
    EXPECT_EQ(nullptr, rect_intersect(a, b, page.rect(3)));
    EXPECT_EQ(nullptr, rect_offset16(page.rect(0)));
    EXPECT_EQ(nullptr, rect_set_ordered(page.rect(0), 1, 2, 3, 4));
    EXPECT_EQ(nullptr, rect_inflate(page.rect(0), 1, 1));
    EXPECT_EQ(nullptr, rect_normalize(page.rect(2)));
    EXPECT_EQ(nullptr, rect_union(rev, b, &out));
    EXPECT_TRUE(rect_is(R(9, 9, 1, 1), *rev));
    page.protect(PAGE_READWRITE);
}
