/*
 * Checks how a range grows as values, other ranges and whole datasets are added to it. Beside the
 * extremes it keeps the smallest non-zero magnitude, which a logarithmic axis needs, and two flags
 * for zeros and non-finite values. An XYRange feeds the x and y of a dataset's points into two
 * such ranges.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "desktop/windows/value_range.h"
#include "vector_dataset.h"

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

void ExpectRange(const ValueRange& r, double min, double max, double smallest, bool nonFinite,
                 bool hasZero) {
    EXPECT_EQ(r.min, min);
    EXPECT_EQ(r.max, max);
    EXPECT_EQ(r.smallestMagnitude, smallest);
    EXPECT_EQ(r.nonFinite, nonFinite);
    EXPECT_EQ(r.hasZero, hasZero);
}

ValueRange RangeOf(std::initializer_list<double> values) {
    ValueRange r;
    for (double v : values) r.Add(v);
    return r;
}

}  // namespace

TEST(ValueRange, StartsEmpty) {
    // The limits start crossed over, so the first finite value replaces both and min > max marks
    // an empty range.
    ValueRange r;
    ExpectRange(r, kInf, -kInf, kInf, false, false);
    EXPECT_GT(r.min, r.max);
}

TEST(ValueRange, AddTracksExtremesMagnitudeAndFlags) {
    // Zero counts for the limits but not for the magnitude, so the smallest here is 2, taken from
    // -2.
    ExpectRange(RangeOf({3, -2, 0, kInf}), -2, 3, 2, true, true);
    // Only zeros: a range of one point, with no non-zero magnitude.
    ExpectRange(RangeOf({0, -0.0}), 0, 0, kInf, false, true);
    // Non-finite values change nothing but their flag.
    ExpectRange(RangeOf({kNaN, -kInf}), kInf, -kInf, kInf, true, false);
    ExpectRange(RangeOf({-5, 0.25, -0.5}), -5, 0.25, 0.25, false, false);
    ExpectRange(RangeOf({7}), 7, 7, 7, false, false);
}

TEST(ValueRange, ResetEmptiesAgain) {
    ValueRange r = RangeOf({1, 0, kNaN});
    r.Reset();
    ExpectRange(r, kInf, -kInf, kInf, false, false);
}

TEST(ValueRange, Merge) {
    const ValueRange filled = RangeOf({-1, 4, 0.5});
    // A copy, so that filled is still unchanged for the merge into an empty range below.
    ValueRange r = filled;
    r.Merge(ValueRange());  // merging an empty range changes nothing
    ExpectRange(r, -1, 4, 0.5, false, false);

    ValueRange empty;
    empty.Merge(filled);  // merging into an empty range copies the other
    ExpectRange(empty, -1, 4, 0.5, false, false);

    r.Merge(RangeOf({-3, 0, 0.1, kNaN}));
    ExpectRange(r, -3, 4, 0.1, true, true);
    r.Merge(RangeOf({2}));  // flags stay set once set
    ExpectRange(r, -3, 4, 0.1, true, true);
}

TEST(XYRange, AddDatasetCoversEveryPoint) {
    XYRange r;
    ExpectRange(r.x, kInf, -kInf, kInf, false, false);
    ExpectRange(r.y, kInf, -kInf, kInf, false, false);

    // The point with a NaN y still counts for x, and only the y range gets the non-finite flag.
    r.AddDataset(VectorDataset({{0, 10}, {1, -2}, {2, kNaN}, {3, 0.5}}));
    ExpectRange(r.x, 0, 3, 1, false, true);
    ExpectRange(r.y, -2, 10, 0.5, true, false);

    r.AddDataset(VectorDataset({}));  // an empty dataset adds nothing
    ExpectRange(r.x, 0, 3, 1, false, true);
    r.AddDataset(VectorDataset({{-4, 20}}));
    ExpectRange(r.x, -4, 3, 1, false, true);
    ExpectRange(r.y, -2, 20, 0.5, true, false);
}
