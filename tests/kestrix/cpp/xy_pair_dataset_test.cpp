/*
 * Checks a dataset that reads a flat array as x, y pairs, answers NaN for an index outside it, and
 * tells whether its x values never fall, as a search by time needs.
 */
#include "kestrix/xy_pair_dataset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using kestrix::XYPairDataset;

TEST(XYPairDataset, ReadsValuesAsPairsAndIgnoresALeftover) {
    // Seven values make three pairs; the 99 has no partner and is dropped.
    const std::vector<double> v = {0, 10, 0.5, 11, 2, 12, 99};
    const XYPairDataset d(v.data(), v.size());
    ASSERT_EQ(d.count(), 3);
    EXPECT_EQ(d.x(0), 0);
    EXPECT_EQ(d.y(0), 10);
    EXPECT_EQ(d.x(2), 2);
    EXPECT_EQ(d.y(2), 12);
    for (int i : {-1, 3}) {
        EXPECT_TRUE(std::isnan(d.x(i))) << i;
        EXPECT_TRUE(std::isnan(d.y(i))) << i;
    }
    EXPECT_EQ(XYPairDataset(v.data(), 1).count(), 0);
    EXPECT_EQ(XYPairDataset(nullptr, 0).count(), 0);
}

TEST(XYPairDataset, TellsWhetherItsTimesCanBeSearched) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::vector<double> values;
        bool ascending;
    };
    // NaN compares false with everything, so a check that only looks for a falling neighbour would
    // wrongly accept the last two cases.
    const std::vector<Case> cases = {
        {{}, true},
        {{3, 1}, true},
        {{0, 1, 1, 2, 1, 3, 4, 0}, true},  // equal times are a step
        {{0, 1, 2, 2, 1, 3}, false},
        {{nan, 1}, false},
        {{0, 1, nan, 2, 3, 3}, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const XYPairDataset d(cases[i].values.data(), cases[i].values.size());
        EXPECT_EQ(d.x_ascending(), cases[i].ascending) << "case " << i;
    }
}

}  // namespace
