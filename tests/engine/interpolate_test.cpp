#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "engine/interpolate.h"
#include "engine/numerics.h"

namespace {

const double nan_ = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

// A vector dataset that fails the test on any read outside its points and
// counts the abscissae probed.
class checked_xy : public XYDataset {
public:
    explicit checked_xy(std::vector<std::pair<double, double>> p, bool* deleted = nullptr)
        : pts(std::move(p)), deleted(deleted) {}
    ~checked_xy() override {
        if (deleted) *deleted = true;
    }
    int count() const override { return int(pts.size()); }
    double x(int i) const override {
        ++probes;
        return at(i).first;
    }
    double y(int i) const override { return at(i).second; }

    std::vector<std::pair<double, double>> pts;
    bool* deleted;
    mutable int probes = 0;

private:
    const std::pair<double, double>& at(int i) const {
        static const std::pair<double, double> none(nan_, nan_);
        if (i < 0 || i >= count()) {
            ADD_FAILURE() << "read of point " << i << " of " << count();
            return none;
        }
        return pts[size_t(i)];
    }
};

// A matrix dataset that fails the test on any read outside its grid or of
// the unused corner value(0, 0).
class checked_xyz : public XYZDataset {
public:
    explicit checked_xyz(std::vector<std::vector<double>> v) : cells(std::move(v)) {}
    int rows() const override { return int(cells.size()); }
    int cols() const override { return cells.empty() ? 0 : int(cells[0].size()); }
    double value(int r, int c) const override {
        if (r < 0 || r >= rows() || c < 0 || c >= cols() || (r == 0 && c == 0)) {
            ADD_FAILURE() << "read of value(" << r << ", " << c << ")";
            return nan_;
        }
        return cells[size_t(r)][size_t(c)];
    }

    std::vector<std::vector<double>> cells;
};

RCPtr<XYDataset> xy(std::vector<std::pair<double, double>> p) { return RCPtr<XYDataset>(new checked_xy(std::move(p))); }

struct lookup_case {
    double x;
    double expected;
};

// (0, 1), (1, 10), (2, 20), (4, -8)
const std::vector<lookup_case> table_cases = {
    {0.5, 5.5}, {-1, 1},     {5, -8},  {1, 10},    {0, 1},  {2, 20}, {4, -8},
    {3, 6},     {1.25, 12.5}, {inf, -8}, {-inf, 1}, {3.5, -1},
    {nan_, 1},  // NaN counts as below every abscissa
};

}  // namespace

TEST(XYInterpolate, ValuesDoNotDependOnTheRememberedBracket) {
    XYInterpolate f(xy({{0, 1}, {1, 10}, {2, 20}, {4, -8}}));
    // Every value after every other one: the bracket left behind by the
    // first call must not change the second's result.
    for (const lookup_case& before : table_cases) {
        for (const lookup_case& c : table_cases) {
            SCOPED_TRACE(testing::Message() << "x " << c.x << " after " << before.x);
            f(before.x);
            EXPECT_EQ(f(c.x), c.expected);
        }
    }
}

TEST(XYInterpolate, ExactAtThePoints) {
    // The interpolation formula would round here; a point itself gives its y.
    XYInterpolate f(xy({{0.1, 0.3}, {0.7, 1.0 / 3}, {0.9, 0.1}}));
    EXPECT_EQ(f(0.7), 1.0 / 3);
    EXPECT_EQ(f(0.1), 0.3);
    EXPECT_EQ(f(0.9), 0.1);
}

TEST(XYInterpolate, OnePointGivesItsValueEverywhere) {
    XYInterpolate f(xy({{2, 7}}));
    for (double x : {-inf, 1.0, 2.0, 3.0, inf, nan_}) EXPECT_EQ(f(x), 7) << x;
}

TEST(XYInterpolate, NoDataGivesNaNAndRaisesInvalid) {
    XYInterpolate none;
    XYInterpolate empty(xy({}));
    for (XYInterpolate* f : {&none, &empty}) {
        for (double x : {0.0, nan_, inf}) {
            fp_clear_status();
            EXPECT_TRUE(std::isnan((*f)(x)));
            EXPECT_EQ(fp_read_status(), FPF_INVALID);
        }
    }
    fp_clear_status();
}

TEST(XYInterpolate, IncreasingArgumentsProbeAFewPointsPerCall) {
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i < 1000; ++i) pts.emplace_back(i, 2.0 * i);
    checked_xy* d = new checked_xy(pts);
    XYInterpolate f{RCPtr<XYDataset>(d)};
    EXPECT_EQ(f(0.5), 1.0);
    int worst = 0;
    for (double x = 0.75; x < 999; x += 0.25) {
        d->probes = 0;
        ASSERT_EQ(f(x), 2 * x);
        worst = std::max(worst, d->probes);
    }
    EXPECT_LE(worst, 5);
    // A jump costs about two logarithms of the distance, not a linear walk.
    d->probes = 0;
    EXPECT_EQ(f(3.5), 7.0);
    EXPECT_LE(d->probes, 30);
}

TEST(XYInterpolate, AttachReleasesTheOldDatasetAndResetsTheBracket) {
    bool deleted = false;
    XYInterpolate f{RCPtr<XYDataset>(new checked_xy({{0, 0}, {1, 1}, {2, 2}, {3, 3}}, &deleted))};
    EXPECT_EQ(f(2.5), 2.5);
    f.attach(xy({{0, 5}, {10, 15}}));
    EXPECT_TRUE(deleted);
    EXPECT_EQ(f.lo, 0);
    EXPECT_EQ(f.hi, 1);
    EXPECT_EQ(f.last, 1);
    EXPECT_EQ(f(5), 10);
    f.attach(RCPtr<XYDataset>());
    EXPECT_TRUE(std::isnan(f(5)));
    fp_clear_status();
}

namespace {

// Rows for x 1 and 2, columns for y 10 and 20.
checked_xyz* small_grid() {
    return new checked_xyz({
        {0, 10, 20},
        {1, 1, 2},
        {2, 3, 5},
    });
}

struct grid_case {
    double x, y, expected;
};

}  // namespace

TEST(XYZInterpolate, BilinearInsideAndClampedOutside) {
    XYZInterpolate f{RCPtr<XYZDataset>(small_grid())};
    const std::vector<grid_case> cases = {
        {1.5, 15, 2.75},     // the mean of the four values
        {0, 0, 1},           // below both axes: value(1, 1)
        {5, 50, 5},          // above both: the last row's last value
        {1, 20, 2},          {2, 10, 3},          {1.5, 10, 2},       {1, 15, 1.5},
        {1.25, 17.5, 2.4375},  // 1.5 + (2.75 - 1.5) * 0.75
        {5, 15, 4},          {-inf, inf, 2},      {inf, -inf, 3},
        {nan_, 20, 2},       {2, nan_, 3},        {nan_, nan_, 1},    // NaN counts as below
    };
    for (const grid_case& before : cases) {
        for (const grid_case& c : cases) {
            SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ") after (" << before.x << ", "
                                            << before.y << ")");
            f(before.x, before.y);
            EXPECT_DOUBLE_EQ(f(c.x, c.y), c.expected);
        }
    }
}

TEST(XYZInterpolate, LargerGrid) {
    // z = 2x + 3y on x = 0, 1, 3 and y = 0, 2, 3, 7: bilinear is exact.
    std::vector<std::vector<double>> v = {{0, 0, 2, 3, 7}};
    for (double x : {0.0, 1.0, 3.0}) {
        std::vector<double> row = {x};
        for (double y : {0.0, 2.0, 3.0, 7.0}) row.push_back(2 * x + 3 * y);
        v.push_back(row);
    }
    XYZInterpolate f{RCPtr<XYZDataset>(new checked_xyz(v))};
    for (double x : {0.0, 0.5, 1.0, 2.5, 3.0})
        for (double y : {0.0, 1.0, 2.5, 3.0, 6.0, 7.0}) EXPECT_NEAR(f(x, y), 2 * x + 3 * y, 1e-12) << x << ", " << y;
    EXPECT_NEAR(f(9, 9), 27, 1e-12);
}

TEST(XYZInterpolate, DegenerateGridsReadNothingOutside) {
    // One grid row: every x is that row.
    XYZInterpolate one_row{RCPtr<XYZDataset>(new checked_xyz({{0, 10, 20}, {1, 4, 8}}))};
    EXPECT_EQ(one_row(-5, 15), 6);
    EXPECT_EQ(one_row(7, 25), 8);
    // Equal axis values: no division by zero reaches the grid position.
    XYZInterpolate flat{RCPtr<XYZDataset>(new checked_xyz({{0, 10, 20}, {1, 1, 2}, {1, 3, 4}}))};
    for (double x : {0.0, 1.0, 2.0, nan_}) EXPECT_FALSE(std::isnan(flat(x, 15))) << x;
    // Axis values that are NaN.
    XYZInterpolate holes{RCPtr<XYZDataset>(new checked_xyz({{0, nan_, 20}, {nan_, 1, 2}, {2, 3, 4}}))};
    for (double x : {0.0, 1.5, 3.0, nan_})
        for (double y : {0.0, 15.0, 30.0, nan_}) holes(x, y);
}

TEST(XYZInterpolate, NoGridGivesNaNAndRaisesInvalid) {
    XYZInterpolate none;
    XYZInterpolate axes_only{RCPtr<XYZDataset>(new checked_xyz({{0, 10, 20}}))};
    XYZInterpolate no_columns{RCPtr<XYZDataset>(new checked_xyz({{0}, {1}, {2}}))};
    XYZInterpolate nothing{RCPtr<XYZDataset>(new checked_xyz({}))};
    for (XYZInterpolate* f : {&none, &axes_only, &no_columns, &nothing}) {
        fp_clear_status();
        EXPECT_TRUE(std::isnan((*f)(1, 15)));
        EXPECT_EQ(fp_read_status(), FPF_INVALID);
    }
    fp_clear_status();
}

TEST(XYZInterpolate, AttachBuildsFreshAxes) {
    XYZInterpolate f{RCPtr<XYZDataset>(small_grid())};
    EXPECT_EQ(f(2, 20), 5);
    f.attach(RCPtr<XYZDataset>(new checked_xyz({{0, 1, 2, 3}, {0, 7, 8, 9}})));
    EXPECT_EQ(f.rows_ix.last, 0);
    EXPECT_EQ(f.cols_ix.last, 2);
    EXPECT_EQ(f(0, 2.5), 8.5);
}
