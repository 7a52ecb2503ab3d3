#include "desktop/windows/nullcline_calculator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "desktop/windows/nullcline_dataset.h"
#include "engine/rcptr.h"
#include "tests/support/engine/engine_helpers.h"

namespace {

const double unit[2] = {-1, 1};

// compute() of a calculator over names, with what it printed.
struct outcome {
    bool result;
    std::string printed;
};

outcome Compute(NullclineCalculator& c) {
    testing::internal::CaptureStdout();
    const bool result = c.compute();
    return outcome{result, testing::internal::GetCapturedStdout()};
}

// The first points of the segments, as the datasets give them.
std::vector<double> Points(const RCPtr<DSNC>& d) {
    std::vector<double> p;
    for (int i = 0; i < d->count(); ++i) {
        p.push_back(d->x(i));
        p.push_back(d->y(i));
    }
    return p;
}

TEST(NullclineCalculator, HarmonicOscillatorHasTheAxesAsNullclines) {
    std::unique_ptr<model> m = compile("x' = y\ny' = -x\nINIT x = 1\nINIT y = 0\n");
    NullclineCalculator c(*m, "X", "y", unit, unit);
    const outcome o = Compute(c);
    EXPECT_TRUE(o.result);
    EXPECT_TRUE(c.found);
    EXPECT_EQ(o.printed, "");
    // The first 501-point grid has the axes on its lines: two cells of
    // every row (or column) touch each axis, one segment each.
    ASSERT_EQ(c.xSegments.size(), 1000u);
    ASSERT_EQ(c.ySegments.size(), 1000u);
    for (const NullclineSegment& s : c.xSegments) {
        EXPECT_EQ(s.first.y, 0);
        EXPECT_EQ(s.second.y, 0);
    }
    for (const NullclineSegment& s : c.ySegments) {
        EXPECT_EQ(s.first.x, 0);
        EXPECT_EQ(s.second.x, 0);
    }
    EXPECT_EQ(c.xSegments.front().first.x, -1);
    EXPECT_NEAR(c.xSegments.back().first.x, 1, 0.0041);

    const RCPtr<DSNC> xn(c.x_nullcline()), yn(c.y_nullcline());
    EXPECT_EQ(Points(xn), c.x_points());
    EXPECT_EQ(Points(yn), c.y_points());
    ASSERT_EQ(yn->count(), 1000);
    EXPECT_EQ(yn->x(0), c.ySegments[0].first.x);
    EXPECT_EQ(yn->y(999), c.ySegments[999].first.y);
}

// dX/dt = X (1 - Y/2) and dY/dt = Y (X - 1.5): the X nullcline Y = 2 and the
// Y nullcline X = 1.5, lying inside grid cells. The rectangle leaves out the
// axes, which are nullclines too.
TEST(NullclineCalculator, LotkaVolterraHasStraightNullclinesAtTheEquilibrium) {
    std::unique_ptr<model> m = compile("a = 1  b = 0.5  c = 1.5  d = 1\n"
                                       "INIT prey = 1  prey' = prey * (a - b * pred)\n"
                                       "INIT pred = 1  pred' = pred * (d * prey - c)\n");
    const double range[2] = {0.3, 3.1};
    NullclineCalculator c(*m, m->find("prey"), m->find("pred"), range[0], range[1], range[0], range[1]);
    EXPECT_TRUE(Compute(c).result);
    // One cell of every column (and row) straddles the line.
    ASSERT_EQ(c.xSegments.size(), 500u);
    ASSERT_EQ(c.ySegments.size(), 500u);
    for (const NullclineSegment& s : c.xSegments) {
        EXPECT_NEAR(s.first.y, 2, 1e-12);
        EXPECT_NEAR(s.second.y, 2, 1e-12);
        EXPECT_EQ(s.first.f, 0);
    }
    for (const NullclineSegment& s : c.ySegments) {
        EXPECT_NEAR(s.first.x, 1.5, 1e-12);
        EXPECT_NEAR(s.second.x, 1.5, 1e-12);
    }
    // Along the whole width: the first cell of the row, then one cell after
    // another (the grid step is 2.8 / 500).
    EXPECT_DOUBLE_EQ(c.xSegments.front().first.x, 0.3);
    EXPECT_DOUBLE_EQ(c.xSegments.back().first.x, 0.3 + 499 * 0.0056);
}

// A saddle of the X flow on the first grid stops that pass; the next grid
// has the saddle on its points and completes, appending to what the stopped
// pass found before the saddle. All values are binary fractions, so the grid
// of 1001 points meets x0 and y0 exactly and every crossing is exact.
TEST(NullclineCalculator, StoppedPassLeavesItsSegmentsForTheNextPass) {
    std::unique_ptr<model> m = compile("x0 = 501 / 1024  y0 = 501 / 1024  y1 = 997 / 2048\n"
                                       "INIT x = 0  x' = (x - x0) * (y - y0)\n"
                                       "INIT y = 0  y' = y - y1\n");
    const double range[2] = {0, 1000.0 / 1024};
    NullclineCalculator c(*m, "x", "y", range, range);
    EXPECT_TRUE(Compute(c).result);
    // The first grid (step 2/1024): the column cell across x0 in each of the
    // 250 rows below y0, then the 250 cells left of the saddle in the row
    // across y0; the Y nullcline's row (500 cells) lies below the saddle.
    // The second grid: 2 cells in each of 998 rows, 1000 in each of the two
    // rows touching y0; and 1000 Y cells.
    ASSERT_EQ(c.xSegments.size(), 500u + 3996u);
    ASSERT_EQ(c.ySegments.size(), 500u + 1000u);
    for (const NullclineSegment& s : c.ySegments) EXPECT_EQ(s.first.y, 997.0 / 2048);
    for (const NullclineSegment& s : c.xSegments)
        EXPECT_TRUE(s.first.x == 501.0 / 1024 || s.first.y == 501.0 / 1024) << s.first.x << ", " << s.first.y;
    // The stopped pass's row ends at the right edge; the next pass's starts
    // at the left again.
    EXPECT_EQ(c.ySegments[499].first.x, 998.0 / 1024);
    EXPECT_EQ(c.ySegments[500].first.x, 0);
    EXPECT_EQ(c.xSegments[250].first.y, 501.0 / 1024);  // the saddle row, left of the saddle
    EXPECT_EQ(c.xSegments[500].first.y, 1.0 / 1024);    // the second pass's first row
}

// With a saddle on every grid, every pass stops in the row across y = 0:
// nothing is found, and every pass leaves the cells left of its saddle.
TEST(NullclineCalculator, SaddleOnEveryGridFindsNothingButKeepsWhatEachPassMet) {
    std::unique_ptr<model> m = compile("INIT x = 0  x' = x * y\nINIT y = 0  y' = 1\n");
    const double xRange[2] = {-1, 1.1}, yRange[2] = {-0.001, 1};
    NullclineCalculator c(*m, "x", "y", xRange, yRange);
    const outcome o = Compute(c);
    EXPECT_FALSE(o.result);
    EXPECT_FALSE(c.found);
    EXPECT_EQ(o.printed, "");
    EXPECT_TRUE(c.ySegments.empty());
    // The first pass alone meets 238 cells left of x = 0 (step 2.1 / 500).
    EXPECT_GT(c.xSegments.size(), 238u * 10);
    EXPECT_EQ(c.xSegments[0].first.x, -1);
    for (const NullclineSegment& s : c.xSegments)
        EXPECT_TRUE(std::fabs(s.first.y) < 1e-12 || std::fabs(s.first.x) < 1e-12) << s.first.x << ", " << s.first.y;
}

TEST(NullclineCalculator, FlowWithoutZeroGivesAnEmptyNullcline) {
    std::unique_ptr<model> m = compile("INIT x = 0  x' = 1 + x * x\nINIT y = 0  y' = -x\n");
    NullclineCalculator c(*m, "x", "y", unit, unit);
    EXPECT_TRUE(Compute(c).result);
    EXPECT_TRUE(c.xSegments.empty());
    EXPECT_FALSE(c.ySegments.empty());
    const RCPtr<DSNC> xn(c.x_nullcline());
    EXPECT_EQ(xn->count(), 0);
    EXPECT_EQ(xn->x(0), 0);
    EXPECT_EQ(xn->y(0), 0);
}

TEST(NullclineCalculator, BadSymbolsAreReportedAndComputeNothing) {
    std::unique_ptr<model> m = compile("INIT x = 0  x' = y\nINIT y = 0  y' = -x\nc = x + y\n"
                                       "INIT w[1..2] = 0  w'[1..2] = 1\n");
    const int size = int(m->symbols.size());
    struct bad_case {
        int x, y;
        const char* printed;
    };
    const bad_case cases[] = {
        {m->find("x"), -1, "unknown x or y symbol\n"},
        {size, m->find("y"), "unknown x or y symbol\n"},
        {m->find("y"), m->find("y"), "x and y are the same symbol\n"},
        {m->find("c"), m->find("y"), "x is not a scalar reservoir\n"},
        {m->find("x"), m->find("w"), "y is not a scalar reservoir\n"},
    };
    for (const bad_case& b : cases) {
        SCOPED_TRACE(b.printed);
        NullclineCalculator c(*m, b.x, b.y, -1, 1, -1, 1);
        const outcome o = Compute(c);
        EXPECT_FALSE(o.result);
        EXPECT_EQ(o.printed, b.printed);
        EXPECT_EQ(RCPtr<DSNC>(c.y_nullcline())->count(), 0);
    }
    NullclineCalculator byName(*m, "x", "nothing", unit, unit);
    EXPECT_EQ(byName.yIndex, -1);
    EXPECT_EQ(Compute(byName).printed, "unknown x or y symbol\n");
}

TEST(NullclineCalculator, FailedFlowsEndAllPasses) {
    struct fail_case {
        const char* text;
        const char* printed;
    };
    const fail_case cases[] = {
        {"INIT x = 0  x' = logn(y - y)\nINIT y = 0  y' = -x\n", "floating-point exception calculating flows\n"},
        {"INIT x = 0  x' = #prices(y)\nINIT y = 0  y' = -x\n", "#prices: no such dataset\n"},
    };
    for (const fail_case& f : cases) {
        SCOPED_TRACE(f.text);
        std::unique_ptr<model> m = compile(f.text);
        NullclineCalculator c(*m, "x", "y", unit, unit);
        const outcome o = Compute(c);
        EXPECT_FALSE(o.result);
        EXPECT_EQ(o.printed, f.printed);
        EXPECT_TRUE(c.xSegments.empty() && c.ySegments.empty());
    }
}

TEST(NullclineCalculator, CrossPointInterpolatesTheZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct cross_case {
        NullclinePoint p, q;
        bool crosses;
        double x, y;
    };
    const cross_case cases[] = {
        {{0, 0, -1}, {1, 2, 3}, true, 0.25, 0.5},
        {{1, 2, 3}, {0, 0, -1}, true, 0.25, 0.5},
        {{0, 0, 0}, {1, 1, 5}, true, 0, 0},  // a zero corner is the crossing
        {{0, 0, 5}, {1, 1, 0}, true, 1, 1},
        {{0, 0, 0}, {1, 1, 0}, false, 0, 0},  // no change along the edge
        {{0, 0, nan}, {1, 1, -1}, false, 0, 0},
        {{0, 0, inf}, {1, 1, -1}, false, 0, 0},  // no finite crossing
    };
    for (const cross_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.f << " to " << c.q.f);
        NullclinePoint out{7, 7, 7};
        ASSERT_EQ(NullclineCalculator::cross_point(c.p, c.q, out), c.crosses);
        if (!c.crosses) continue;
        EXPECT_EQ(out.x, c.x);
        EXPECT_EQ(out.y, c.y);
        EXPECT_EQ(out.f, 0);
    }
}

TEST(NullclineDataset, PairsBecomePoints) {
    const RCPtr<DSNC> d(new DSNC({1, 2, 3, 4, 5}));
    ASSERT_EQ(d->count(), 2);
    EXPECT_EQ(d->x(1), 3);
    EXPECT_EQ(d->y(1), 4);
    EXPECT_EQ(d->x(2), 0);
    EXPECT_EQ(d->y(-1), 0);
}

}  // namespace
