/*
 * Compares a test curve with a reference curve and checks the running statistics against values
 * worked out by hand. Each pair goes through AddCurves, which takes its sample times from the
 * reference; the maxima, sums and RMS values are then read back. The difference d is test minus
 * reference, and the relative one is 2 * d / (|reference| + |test|), so its size cannot exceed 2.
 * Further pairs add to the same totals until Reset.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "desktop/runs/timestep_stats.h"
#include "vector_dataset.h"

namespace {

typedef std::vector<std::pair<double, double>> Points;

RCPtr<XYDataset> Curve(Points p) { return RCPtr<XYDataset>(new VectorDataset(std::move(p))); }

TimestepStats Compare(const Points& reference, const Points& test) {
    TimestepStats s;
    s.AddCurves(VectorDataset(reference), Curve(test));
    return s;
}

// NaN never equals 0, so the RMS lines also fail for statistics that hold no points.
void ExpectAllZero(const TimestepStats& s) {
    EXPECT_EQ(s.absMax, 0);
    EXPECT_EQ(s.absMaxTime, 0);
    EXPECT_EQ(s.relMax, 0);
    EXPECT_EQ(s.relMaxTime, 0);
    EXPECT_EQ(s.AbsRms(), 0);
    EXPECT_EQ(s.RelRms(), 0);
}

}  // namespace

// Reference 0.99^t against test 0.9^t at t = 0, 1, 2, 3:
//   d   = 0, -0.09, -0.1701, -0.241299
//   rel = 0, -0.18/1.89, -0.3402/1.7901, -0.482598/1.699299
TEST(TimestepStats, GeometricCurvesWorkedByHand) {
    Points reference, test;
    for (int t = 0; t <= 3; ++t) {
        reference.push_back({t, std::pow(0.99, t)});
        test.push_back({t, std::pow(0.9, t)});
    }
    const TimestepStats s = Compare(reference, test);
    const double rel1 = 0.18 / 1.89, rel2 = 0.3402 / 1.7901, rel3 = 0.482598 / 1.699299;
    EXPECT_EQ(s.n, 4);
    EXPECT_NEAR(s.absMax, 0.241299, 1e-15);
    EXPECT_EQ(s.absMaxTime, 3);
    EXPECT_NEAR(s.relMax, rel3, 1e-15);
    EXPECT_EQ(s.relMaxTime, 3);
    // The sum holds squares: 0.09^2 = 0.0081, 0.1701^2 = 0.02893401 and 0.241299^2 =
    // 0.058225207401.
    EXPECT_NEAR(s.absSum, 0.0081 + 0.02893401 + 0.058225207401, 1e-15);
    EXPECT_NEAR(s.relSum, rel1 * rel1 + rel2 * rel2 + rel3 * rel3, 1e-15);
    EXPECT_NEAR(s.AbsRms(), std::sqrt(0.095259217401 / 4), 1e-15);
    EXPECT_NEAR(s.RelRms(), std::sqrt((rel1 * rel1 + rel2 * rel2 + rel3 * rel3) / 4), 1e-15);
}

TEST(TimestepStats, IdenticalCurvesGiveZeros) {
    // At t = 1 both curves are 0, where the relative formula would be 0 / 0; the result has to be
    // 0 all the same.
    const Points p = {{0, 1}, {0.5, -3}, {1, 0}, {2, 7.25}};
    ExpectAllZero(Compare(p, p));
}

TEST(TimestepStats, OnePointGivesItsDifferenceAsRms) {
    struct Case {
        double reference, test, d, rel;
    };
    const std::vector<Case> cases = {
        {1, 1.5, 0.5, 2 * 0.5 / 2.5},
        {1, -1, -2, -2},    // the largest possible relative difference
        {0, 0.001, 0.001, 2},
        {-4, -3, 1, 2.0 / 7},
    };
    for (const Case& c : cases) {
        const TimestepStats s = Compare({{5, c.reference}}, {{5, c.test}});
        EXPECT_DOUBLE_EQ(s.AbsRms(), std::fabs(c.d)) << c.reference << " " << c.test;
        EXPECT_DOUBLE_EQ(s.RelRms(), std::fabs(c.rel)) << c.reference << " " << c.test;
        EXPECT_DOUBLE_EQ(s.absMax, std::fabs(c.d));
        EXPECT_DOUBLE_EQ(s.relMax, std::fabs(c.rel));
        EXPECT_EQ(s.absMaxTime, 5);
        EXPECT_EQ(s.relMaxTime, 5);
    }
}

TEST(TimestepStats, EqualLargestDifferencesReportTheEarlierTime) {
    // The differences are 1, 0 and 1, and the tie at t = 3 must not replace the time already held.
    const TimestepStats s = Compare({{1, 1}, {2, 1}, {3, 1}}, {{1, 2}, {2, 1}, {3, 2}});
    EXPECT_EQ(s.absMax, 1);
    EXPECT_EQ(s.absMaxTime, 1);
    EXPECT_EQ(s.relMaxTime, 1);
}

TEST(TimestepStats, TestCurveIsInterpolatedAndHeldAtItsEnds) {
    // At t = 1 the test curve is 1 (between 0 and 2); beyond t = 2 it stays 2;
    // before t = 0 it stays 0.
    const TimestepStats s = Compare({{-1, 0}, {1, 0}, {4, 2}, {6, 5}}, {{0, 0}, {2, 2}});
    EXPECT_EQ(s.absSum, 0 + 1 + 0 + 9);
    EXPECT_EQ(s.absMax, 3);
    EXPECT_EQ(s.absMaxTime, 6);
    EXPECT_EQ(s.relMax, 2);  // the reference 0 against 1 at t = 1
    // At t = 6 the relative size is only 6 / 7, so the two maxima come from different times.
    EXPECT_EQ(s.relMaxTime, 1);
}

TEST(TimestepStats, PairsAccumulateTogether) {
    TimestepStats s;
    s.AddCurves(VectorDataset({{0, 1}, {1, 1}}), Curve({{0, 1}, {1, 2}}));
    s.AddCurves(VectorDataset({{0, 2}}), Curve({{0, 5}}));
    EXPECT_EQ(s.n, 3);
    EXPECT_EQ(s.absSum, 1 + 9);
    EXPECT_EQ(s.absMax, 3);
    // The second pair's 3 beats the first pair's 1, so the time reported is the second pair's 0.
    EXPECT_EQ(s.absMaxTime, 0);
    EXPECT_DOUBLE_EQ(s.AbsRms(), std::sqrt(10.0 / 3));
    s.Reset();
    EXPECT_EQ(s.n, 0);
    EXPECT_EQ(s.absSum, 0);
}

TEST(TimestepStats, NothingAddedGivesZeroMaximaAndNanRms) {
    TimestepStats s;
    // Points are counted on the reference, so n stays 0 and both RMS values are 0 / 0.
    s.AddCurves(VectorDataset({}), Curve({{0, 1}}));
    EXPECT_EQ(s.n, 0);
    EXPECT_EQ(s.absMax, 0);
    EXPECT_EQ(s.relMaxTime, 0);
    EXPECT_TRUE(std::isnan(s.AbsRms()));
    EXPECT_TRUE(std::isnan(s.RelRms()));
}

TEST(TimestepStats, EmptyTestCurveGivesNanNotGarbage) {
    const TimestepStats s = Compare({{0, 1}, {1, 2}}, {});
    EXPECT_EQ(s.n, 2);
    // A NaN compares greater than nothing, so the maximum keeps its start value while the sums
    // become NaN.
    EXPECT_EQ(s.absMax, 0);
    EXPECT_TRUE(std::isnan(s.AbsRms()));
    EXPECT_TRUE(std::isnan(s.RelRms()));
}
