/*
 * Checks how a matrix grows, shrinks, refuses and moves its row storage. The limit max_rows is
 * INT_MAX divided by the bytes in one row, and realloc, reserve and expand all work against it. A
 * call to realloc sets the capacity exactly, reserve raises it only when it is too small, and
 * expand doubles it.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/matrix.h"
#include "tests/support/engine/engine_helpers.h"

namespace {

TEST(Matrix, RowLimitFollowsTheElementSize) {
    matrix<float> f;
    EXPECT_EQ(f.max_rows, INT_MAX);  // no columns
    f.resize(0, 4);
    EXPECT_EQ(f.max_rows, INT_MAX / 16);
    matrix<double> d(2, 3);
    EXPECT_EQ(d.max_rows, INT_MAX / 24);
    EXPECT_EQ(d.rows, 2);
    EXPECT_GE(d.capacity, 2);
}

TEST(Matrix, ExpandDoublesAndReallocIsExact) {
    matrix<float> m(0, 2);
    std::vector<int> capacities;
    for (int i = 0; i < 4; ++i) {
        m.expand();
        capacities.push_back(m.capacity);
    }
    EXPECT_EQ(capacities, (std::vector<int>{1, 2, 4, 8}));
    // Setting rows directly allocates nothing; the capacity of 8 reached above is what makes rows
    // 0 to 4 writable.
    m.rows = 5;
    for (int r = 0; r < 5; ++r) m(r, 0) = float(r), m(r, 1) = float(-r);
    EXPECT_TRUE(m.realloc(5));
    EXPECT_EQ(m.capacity, 5);
    EXPECT_EQ(m(4, 1), -4);
    m.reserve(3);  // already enough
    EXPECT_EQ(m.capacity, 5);
    m.reserve(7);
    EXPECT_EQ(m.capacity, 7);
    EXPECT_EQ(m(3, 0), 3);
    EXPECT_TRUE(m.realloc(2));  // rows beyond the capacity go
    EXPECT_EQ(m.rows, 2);
    EXPECT_TRUE(m.realloc(0));
    EXPECT_EQ(m.data, nullptr);
    EXPECT_EQ(m.rows, 0);
}

TEST(Matrix, TooManyRows) {
    matrix<double> m(0, 1 << 20);  // 8 MiB rows: 255 fit
    ASSERT_EQ(m.max_rows, 255);
    EXPECT_EQ(error_of([&] { m.realloc(256); }).message, "matrix::realloc too many rows");
    EXPECT_EQ(error_of([&] { m.reserve(300); }).message, "matrix::realloc too many rows");
    EXPECT_EQ(m.capacity, 0);
    // Growth stops at the limit instead of overshooting it (rows of no
    // columns take no memory).
    matrix<float> n;
    ASSERT_TRUE(n.realloc(INT_MAX - 5));
    // Doubling INT_MAX - 5 would overflow an int, so expand settles on INT_MAX, and with no room
    // left the next call fails.
    n.expand();
    EXPECT_EQ(n.capacity, INT_MAX);
    EXPECT_EQ(error_of([&] { n.expand(); }).message, "matrix::realloc too many rows");
}

TEST(Matrix, MovesItsStorage) {
    matrix<float> a(3, 2);
    a(2, 1) = 7;
    matrix<float> b(std::move(a));
    EXPECT_EQ(a.data, nullptr);
    EXPECT_EQ(b.rows, 3);
    EXPECT_EQ(b(2, 1), 7);
    // A matrix that was moved from can still be assigned to.
    a = std::move(b);
    EXPECT_EQ(a(2, 1), 7);
}

}  // namespace
