/*
 * Checks the report that compares a test curve with a reference curve: largest absolute and
 * relative difference, the times of both, sums of squares and root mean squares. Flat lists of
 * alternating times and values become datasets, add compares a pair and stores a report under a
 * name, and report(i) hands it back by position. Differences are taken at the reference's times as
 * test minus reference, with the test curve interpolated there. Expected figures are worked out by
 * hand, so a changed formula shows up as a number.
 */
#include "kestrix/dtreport_factory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

using kestrix::DTReportFactory;
using kestrix::DTVarReport;
using kestrix::XYPairDataset;

// A curve as Java passes it: t0, v0, t1, v1, ...
RCPtr<XYPairDataset> Curve(const std::vector<double>& values) {
    // The size passed is the number of doubles, not of points: two points give 4.
    return RCPtr<XYPairDataset>(new XYPairDataset(values.data(), values.size()));
}

// The points (times[n], value(n)).
std::vector<double> OnGrid(const std::vector<double>& times, double (*value)(int)) {
    std::vector<double> v;
    for (std::size_t n = 0; n < times.size(); ++n) {
        v.push_back(times[n]);
        v.push_back(value(int(n)));
    }
    return v;
}

// Returns a copy, made before the factory that holds the report goes out of scope.
DTVarReport Compare(const std::vector<double>& reference, const std::vector<double>& test) {
    DTReportFactory f;
    f.add("x", *Curve(reference), Curve(test));
    return *f.report(0);
}

// NaN equals nothing, so a relative difference computed as 0 / 0 would fail here too.
void ExpectAllZero(const DTVarReport& r) {
    for (double v : {r.abs_max, r.rel_max, r.abs_time, r.rel_time, r.abs_ssq, r.rel_ssq, r.abs_rms, r.rel_rms})
        EXPECT_EQ(v, 0);
}

// Reference 0.99^n against test 0.9^n at t = 0, 0.5, 1, 1.5:
//   d   = 0, -0.09, -0.1701, -0.241299
//   rel = 0, -0.18/1.89, -0.3402/1.7901, -0.482598/1.699299
TEST(DTReportFactory, GeometricCurvesWorkedByHand) {
    const std::vector<double> times = {0, 0.5, 1, 1.5};
    const DTVarReport r = Compare(OnGrid(times, [](int n) { return std::pow(0.99, n); }),
                                  OnGrid(times, [](int n) { return std::pow(0.9, n); }));
    const double rel1 = 0.18 / 1.89, rel2 = 0.3402 / 1.7901, rel3 = 0.482598 / 1.699299;
    const double abs_ssq = 0.0081 + 0.02893401 + 0.058225207401;
    const double rel_ssq = rel1 * rel1 + rel2 * rel2 + rel3 * rel3;
    EXPECT_EQ(r.name, "x");
    // Maxima are magnitudes: the largest difference is -0.241299, but the report holds it without
    // its sign.
    EXPECT_NEAR(r.abs_max, 0.241299, 1e-15);
    EXPECT_EQ(r.abs_time, 1.5);
    EXPECT_NEAR(r.rel_max, rel3, 1e-15);
    EXPECT_EQ(r.rel_time, 1.5);
    EXPECT_NEAR(r.abs_ssq, abs_ssq, 1e-15);
    EXPECT_NEAR(r.rel_ssq, rel_ssq, 1e-15);
    // The mean is over all 4 reference points, including t = 0 where the curves agree.
    EXPECT_NEAR(r.abs_rms, std::sqrt(abs_ssq / 4), 1e-15);
    EXPECT_NEAR(r.rel_rms, std::sqrt(rel_ssq / 4), 1e-15);
}

// The test curve between its points and past its end: at t = 1 the midpoint
// of 1 and 0.81 (0.905, d = -0.085), at t = 3 its last value 0.81.
TEST(DTReportFactory, InterpolatesTheTestCurveAndHoldsItsEnd) {
    const DTVarReport r = Compare({0, 1, 1, 0.99, 2, 0.9801, 3, 0.970299}, {0, 1, 2, 0.81});
    const double d1 = -0.085, d2 = -0.1701, d3 = 0.81 - 0.970299;
    EXPECT_NEAR(r.abs_max, -d2, 1e-15);
    // The largest gap is not at the last time: |d| is 0.1701 at t = 2 and 0.160299 at t = 3.
    EXPECT_EQ(r.abs_time, 2);
    EXPECT_NEAR(r.abs_ssq, d1 * d1 + d2 * d2 + d3 * d3, 1e-15);
    EXPECT_NEAR(r.abs_rms, std::sqrt((d1 * d1 + d2 * d2 + d3 * d3) / 4), 1e-15);
}

// Both curves are 0 at t = 1, where the relative difference has nothing to divide by and must
// still come out as 0.
TEST(DTReportFactory, IdenticalCurvesGiveZeros) {
    const std::vector<double> c = {0, 1, 0.5, -3, 1, 0, 2, 7.25};
    ExpectAllZero(Compare(c, c));
}

// d = 1 - 3 = -2, rel = -4 / 4 = -1.
TEST(DTReportFactory, OnePointGivesItsDifferenceAsRms) {
    const DTVarReport r = Compare({2, 3}, {2, 1});
    EXPECT_EQ(r.abs_rms, 2);
    EXPECT_EQ(r.rel_rms, 1);
    EXPECT_EQ(r.abs_max, 2);
    EXPECT_EQ(r.abs_time, 2);
}

TEST(DTReportFactory, NoReferencePointGivesZeroMaximaAndNaNRms) {
    const DTVarReport r = Compare({}, {0, 1, 1, 2});
    EXPECT_EQ(r.abs_max, 0);
    EXPECT_EQ(r.rel_max, 0);
    EXPECT_EQ(r.abs_time, 0);
    // With no points the mean has a count of zero, so NaN tells "nothing compared" from "no
    // difference".
    EXPECT_TRUE(std::isnan(r.abs_rms));
    EXPECT_TRUE(std::isnan(r.rel_rms));
}

// |d| is 1 at t = 1 and t = 2; rel is 2 and -2 there.
TEST(DTReportFactory, ATieKeepsTheEarlierTime) {
    const DTVarReport r = Compare({0, 0, 1, 0, 2, 0}, {0, 0, 1, 1, 2, -1});
    EXPECT_EQ(r.abs_max, 1);
    EXPECT_EQ(r.abs_time, 1);
    EXPECT_EQ(r.rel_max, 2);
    EXPECT_EQ(r.rel_time, 1);
}

TEST(DTReportFactory, KeepsReportsInOrderAndRefusesIndicesOutside) {
    DTReportFactory f;
    f.add("first", *Curve({0, 1}), Curve({0, 1}));
    f.add("second", *Curve({0, 1}), Curve({0, 2}));
    ASSERT_EQ(f.count(), 2);
    EXPECT_EQ(f.report(0)->name, "first");
    EXPECT_EQ(f.report(1)->name, "second");
    EXPECT_EQ(f.report(1)->abs_max, 1);
    for (int i : {-1, 2, 1 << 30}) EXPECT_EQ(f.report(i), nullptr) << i;
}

TEST(DTReportFactory, RefusesATestCurveWhoseTimesFall) {
    DTReportFactory f;
    EXPECT_THROW(f.add("x", *Curve({0, 1}), Curve({1, 0, 0, 1})), std::invalid_argument);
    // The refused add must leave no half-made report behind.
    EXPECT_EQ(f.count(), 0);
}

}  // namespace
