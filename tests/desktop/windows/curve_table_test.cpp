// The curve table's text: no base, exact values at the base's points, two
// grids, series without data, and one golden text.
#include "desktop/windows/graph/curve_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/desktop/windows/table_fixtures.h"

namespace {

using table_test::Lines;
using table_test::Series;

// A new stream for each call keeps format flags and precision left by one text from reaching the
// next.
std::string Text(CurveTable& table, char separator = '\t') {
    std::ostringstream out;
    table.Write(out, separator);
    return out.str();
}

TEST(CurveTable, WithoutANonEmptySeriesNothingIsWrittenNotEvenTheHeader) {
    CurveTable table;
    table.SetBaseTitle("TIME");
    EXPECT_EQ(Text(table), "");
    table.AddSeries(RCPtr<XYDataset>(), "A");
    table.AddSeries(Series({}), "B");
    // The title is set again after a null and an empty series, and BaseTitle() still comes back
    // empty: neither of them gives a base, and without one SetBaseTitle() keeps nothing. A title
    // has to be set after a series with points.
    table.SetBaseTitle("TIME");
    EXPECT_FALSE(table.HasBase());
    EXPECT_EQ(table.BaseTitle(), "");
    EXPECT_EQ(Text(table), "");
}

TEST(CurveTable, ARunAtTheBasePointsGivesItsExactValues) {
    CurveTable table;
    // The values cover the number format: six significant digits, so 1.0 / 3 ends as 0.333333, and
    // an exponent without padding, e-9 and not e-09.
    const std::vector<std::pair<double, double>> points = {
        {0, 0.1}, {0.1, 1.0 / 3}, {0.2, 2.718281828}, {0.3, -7.25e-9}, {0.7, 12345.678}};
    table.AddSeries(Series(points), "A");
    table.SetBaseTitle("TIME");
    const auto lines = Lines(Text(table));
    ASSERT_EQ(lines.size(), points.size() + 1);
    EXPECT_EQ(lines[0], "TIME\tA");
    EXPECT_EQ(lines[1], "0\t0.1");
    EXPECT_EQ(lines[2], "0.1\t0.333333");
    EXPECT_EQ(lines[3], "0.2\t2.71828");
    EXPECT_EQ(lines[4], "0.3\t-7.25e-9");
    EXPECT_EQ(lines[5], "0.7\t12345.7");
}

TEST(CurveTable, TwoGridsFollowTheLastSeriesAddedAndInterpolateTheOther) {
    CurveTable table;
    table.AddSeries(Series({{0, 0}, {2, 20}, {4, 40}}), "A");  // 0 .. 4
    table.AddSeries(Series({{1, 5}, {3, 6}, {5, 7}}), "B");    // the base
    table.SetBaseTitle("TIME");
    // The lines follow B's x values. A at 1 is halfway from 0 to 20, so 10. B's 5 lies past A's
    // last point at 4, and the field stays empty instead of being extrapolated.
    EXPECT_EQ(Text(table), "TIME\tA\tB\n1\t10\t5\n3\t30\t6\n5\t\t7\n");
    // A series added later with points becomes the base.
    table.AddSeries(Series({{-1, 1}, {0.5, 2}}), "C");
    EXPECT_EQ(Text(table), "TIME\tA\tB\tC\n-1\t\t\t1\n0.5\t5\t\t2\n");
}

TEST(CurveTable, ASeriesWithoutDataGivesItsNameAndAnEmptyFieldOnEveryLine) {
    CurveTable table;
    table.AddSeries(Series({{0, 1}, {1, 2}, {2, 3}}), "A");
    table.AddSeries(RCPtr<XYDataset>(), "X[1] Run 2");
    // A null and an empty series added after A don't take the base from it, since only a series
    // with points can. Both still keep their column.
    table.AddSeries(Series({}), "Y Run 2");
    table.SetBaseTitle("TIME");
    const auto lines = Lines(Text(table, ','));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "TIME,A,X[1] Run 2,Y Run 2");
    EXPECT_EQ(lines[2], "1,2,,");
    for (const std::string& line : lines) EXPECT_EQ(std::count(line.begin(), line.end(), ','), 3) << line;
}

TEST(CurveTable, GoldenTextOfTwoColumns) {
    CurveTable table;
    table.AddSeries(Series({{0, 1}, {0.5, 1.5}, {1, 4}}), "X Run 1");
    table.AddSeries(Series({{0, 100}, {0.25, 1e-5}, {0.75, -2e7}, {1, 0}}), "Y Run 1");
    table.SetBaseTitle("TIME");
    std::ostringstream out;
    // The caller's std::fixed must not reach the numbers: 1.25 would come out as 1.250000.
    out << std::fixed;
    table.Write(out, '\t');
    EXPECT_EQ(out.precision(), 6);
    // Y gives the four lines, and X's own point at 0.5 gets none. X at 0.75 is 1.5 + 2.5 * 0.25 /
    // 0.5 = 2.75.
    EXPECT_EQ(out.str(),
              "TIME\tX Run 1\tY Run 1\n"
              "0\t1\t100\n"
              "0.25\t1.25\t1e-5\n"
              "0.75\t2.75\t-2e+7\n"
              "1\t4\t0\n");
    // A cleared table keeps its title but has no base.
    table.Clear();
    EXPECT_EQ(table.ColumnCount(), 0u);
    EXPECT_EQ(table.BaseTitle(), "TIME");
    EXPECT_EQ(Text(table), "");
}

// A stream buffer that takes the text but fails to pass it on.
class FailingSync : public std::stringbuf {
protected:
    // Flushing an ostream calls sync(), and -1 makes it set the bad bit. Writing characters is not
    // overridden, so the text can still be read back.
    int sync() override { return -1; }
};

// A dataset that notes its deletion.
class Watched : public table_test::PointsDataset {
public:
    explicit Watched(bool* gone) : PointsDataset({{0, 1}, {1, 2}}), gone_(gone) {}
    ~Watched() override { *gone_ = true; }

private:
    bool* gone_;
};

TEST(CurveTable, AFailedFlushSetsTheBadBitAndClearReleasesTheSeries) {
    bool gone = false;
    CurveTable table;
    // The table is left holding the only reference, so the flag tells exactly when it lets go.
    table.AddSeries(RCPtr<XYDataset>(new Watched(&gone)), "A");
    table.SetBaseTitle("TIME");
    FailingSync buffer;
    std::ostream out(&buffer);
    table.Write(out, '\t');
    EXPECT_TRUE(out.bad());
    EXPECT_EQ(buffer.str(), "TIME\tA\n0\t1\n1\t2\n");
    EXPECT_FALSE(gone);
    table.Clear();
    EXPECT_TRUE(gone);
}

}  // namespace
