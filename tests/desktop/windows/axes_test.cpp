// Plot axes: nice scales, tick labels, data ranges of the curve list,
// layout metrics and rectangles, and the calls that draw the axes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "desktop/windows/graph/axes.h"
#include "platform/gfx/emf_dc.h"
#include "plot_fixture.h"

namespace {

using plot_test::CapsAt;
using plot_test::CurveOf;

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The first three fields go into ComputeScale; divisions, min and max are the scale it has to
// give.
struct ScaleCase {
    bool log;
    double lo, hi;
    int divisions;
    double min, max;
};

// Every tick of the axis's scale: finite, in order, within the limits, and
// a label that is a number.
void ExpectDrawnScale(const Plot::Axis& axis);

// Each case's range scaled as the case says; with `drawn`, the scale is
// also one that can be drawn.
template <size_t N>
void ExpectScales(const ScaleCase (&cases)[N], bool drawn = false) {
    for (const ScaleCase& c : cases) {
        Plot::Axis axis;
        axis.logarithmic = c.log;
        axis.ComputeScale(c.lo, c.hi);
        SCOPED_TRACE(testing::Message() << (c.log ? "log " : "") << c.lo << ".." << c.hi);
        EXPECT_EQ(axis.scale.divisions, c.divisions);
        // The tolerance is relative, so an expected limit of 0 has to be met exactly.
        EXPECT_NEAR(axis.scale.min, c.min, 1e-9 * std::fabs(c.min));
        EXPECT_NEAR(axis.scale.max, c.max, 1e-9 * std::fabs(c.max));
        if (drawn) ExpectDrawnScale(axis);
    }
}

TEST(PlotAxisScale, NiceScalesCoverTheirRange) {
    // Linear limits move outwards to whole steps: -3.7..12 becomes -4..12 in steps of 2. A
    // constant c other than 0 runs from 0 to 2c, and 0 alone gives -1..1. Logarithmic limits are
    // powers of ten, and a long range takes several decades a division: 1e-5..1e20 spans 25
    // decades, so 9 divisions of 3 decades end at 1e22.
    const ScaleCase cases[] = {
        {false, 0, 7.3, 8, 0, 8},       {false, -3.7, 12, 8, -4, 12},  {false, 1, 1000, 10, 0, 1000},
        {false, 5, 5, 10, 0, 10},       {false, -2, -2, 8, -4, 0},     {false, 0, 0, 10, -1, 1},
        {false, 0, 1, 10, 0, 1},        {true, 0.003, 250, 6, 0.001, 1000},
        {true, 1e-5, 1e20, 9, 1e-5, 1e22}, {true, 10, 10, 1, 10, 100},
    };
    ExpectScales(cases);
}

TEST(PlotAxisScale, UnorderedOrNonFinitePairsGiveNoDivisions) {
    const double pairs[][2] = {{2, 1}, {kNaN, 1}, {0, kNaN}, {-kInf, 1}, {0, kInf}, {kInf, -kInf}};
    for (const auto& p : pairs) {
        for (bool log : {false, true}) {
            Plot::Axis axis;
            axis.logarithmic = log;
            // A recognisable old scale, so that the checks below can tell a cleared divisions
            // count from limits that were overwritten.
            axis.scale = {4, -1, 3};
            axis.ComputeScale(p[0], p[1]);
            EXPECT_EQ(axis.scale.divisions, 0) << p[0] << ".." << p[1];
            EXPECT_EQ(axis.scale.min, -1);  // nothing else changes
            EXPECT_EQ(axis.scale.max, 3);
        }
    }
    Plot::Axis log;
    log.logarithmic = true;
    log.ComputeScale(0, 10);  // no logarithm of 0
    EXPECT_EQ(log.scale.divisions, 0);
}

// Needs a scale that is already computed or set, since it reads axis.scale directly and does not
// ask GetScale for it.
void ExpectDrawnScale(const Plot::Axis& axis) {
    const ScaleSpec& s = axis.scale;
    EXPECT_TRUE(axis.Maps()) << s.divisions << ": " << s.min << ".." << s.max;
    // Without a division there are no ticks to walk, so the function returns here; the caller
    // carries on with its next case.
    ASSERT_GE(s.divisions, 1);
    // Lets the first tick pass the order check whatever its finite value is.
    double previous = -kInf;
    // A scale of n divisions has n + 1 ticks, one at each limit included.
    for (int i = 0; i <= s.divisions; ++i) {
        const double v = axis.TickValue(i);
        EXPECT_TRUE(std::isfinite(v)) << i;
        EXPECT_GT(v, previous) << i;
        const double slack = axis.logarithmic ? 1e-12 * v : 0;  // exp of a logarithm
        EXPECT_GE(v, s.min - slack) << i;
        EXPECT_LE(v, s.max + slack) << i;
        previous = v;
        const std::string label = axis.TickLabel(i);
        EXPECT_EQ(label.find("nan"), std::string::npos) << label;
        EXPECT_EQ(label.find("inf"), std::string::npos) << label;
    }
}

TEST(PlotAxisScale, RangesAtTheEndsOfTheDoublesGiveFiniteDrawnScales) {
    const double largest = std::numeric_limits<double>::max();
    const double subnormal = std::numeric_limits<double>::denorm_min();
    // The largest double is about 1.798e308. The span of -1e308..1e308 is 2e308 and doubling the
    // constant 1e308 gives the same, so both would become infinite if they were computed plainly.
    // At the other end, a range narrower than 1e-300 is widened to that span.
    const ScaleCase cases[] = {
        {false, -1e308, 1e308, 10, -1e308, 1e308},        // the span overflows
        {false, -largest, largest, 8, -largest, largest},  // and so would the nice limits
        {false, 1e308, 1e308, 9, 0, largest},              // twice the constant overflows
        {false, 0, subnormal, 10, 0, 1e-300},              // a decade rounded to 0: widened
        {false, -subnormal, 0, 10, -1e-300, 0},
        {false, subnormal, subnormal, 10, 0, 1e-300},
        {true, subnormal, 1e308, 9, 1e-268, 1e308},        // 631 decades: the lowest give way
        {true, 1, 5e307, 10, 1e-2, 1e308},                 // 310 decades would reach infinity
        {true, 1.5e308, 1.5e308, 1, 1e307, 1e308},
    };
    // The ticks are walked as well here, because finite limits alone do not prove that the values
    // between them are finite and distinct.
    ExpectScales(cases, true);
    Plot::Axis wide;
    // The step is 2e307, so tick 4 is -1e308 + 8e307 = -2e307 and tick 5 is exactly 0. The span
    // max - min is not a finite double, so the ticks have to be reached without it.
    wide.SetScale({10, -1e308, 1e308});
    EXPECT_EQ(wide.TickLabel(0), "-1e+308");
    EXPECT_EQ(wide.TickLabel(4), "-2e+307");
    EXPECT_EQ(wide.TickLabel(5), "0");
    EXPECT_EQ(wide.TickLabel(10), "1e+308");
}

// Data at the ends of the doubles: each tick reads its own value; a tick
// at 0 (or within rounding of it) reads "0", never a limit of the doubles.
TEST(PlotAxisTicks, ExtremeRangesLabelEachTickAsItIs) {
    const double largest = std::numeric_limits<double>::max();
    const double subnormal = std::numeric_limits<double>::denorm_min();
    struct LabelCase {
        double lo, hi;
        std::vector<std::string> labels;
    };
    // Rounding -1.7e308 outwards in steps of 2e307 would give -1.8e308, which is beyond the
    // doubles. The limit becomes the lowest double instead, and nine equal steps of about
    // 1.997e307 lead up to 0. That is why these labels are not round, while those of -1e308..0
    // are.
    const LabelCase cases[] = {
        {-1.7e308, 0,  // the lowest double and 0
         {"-1.798e+308", "-1.598e+308", "-1.398e+308", "-1.198e+308", "-9.987e+307", "-7.99e+307", "-5.992e+307",
          "-3.995e+307", "-1.997e+307", "0"}},
        {-largest, 0,
         {"-1.798e+308", "-1.598e+308", "-1.398e+308", "-1.198e+308", "-9.987e+307", "-7.99e+307", "-5.992e+307",
          "-3.995e+307", "-1.997e+307", "0"}},
        {0, 1.7e308,
         {"0", "1.997e+307", "3.995e+307", "5.992e+307", "7.99e+307", "9.987e+307", "1.198e+308", "1.398e+308",
          "1.598e+308", "1.798e+308"}},
        {-1e308, 0,
         {"-1e+308", "-9e+307", "-8e+307", "-7e+307", "-6e+307", "-5e+307", "-4e+307", "-3e+307", "-2e+307",
          "-1e+307", "0"}},
        {-1.7e308, 1.7e308,
         {"-1.798e+308", "-1.348e+308", "-8.989e+307", "-4.494e+307", "0", "4.494e+307", "8.989e+307", "1.348e+308",
          "1.798e+308"}},
        {-largest, largest,
         {"-1.798e+308", "-1.348e+308", "-8.989e+307", "-4.494e+307", "0", "4.494e+307", "8.989e+307", "1.348e+308",
          "1.798e+308"}},
        {-3e-300, 0, {"-3e-300", "-2.5e-300", "-2e-300", "-1.5e-300", "-1e-300", "-5e-301", "0"}},
        {-1e-300, 1e-300,
         {"-1e-300", "-8e-301", "-6e-301", "-4e-301", "-2e-301", "0", "2e-301", "4e-301", "6e-301", "8e-301",
          "1e-300"}},
        {0, subnormal,  // widened to the narrowest span
         {"0", "1e-301", "2e-301", "3e-301", "4e-301", "5e-301", "6e-301", "7e-301", "8e-301", "9e-301", "1e-300"}},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi);
        Plot::Axis axis;
        axis.ComputeScale(c.lo, c.hi);
        std::vector<std::string> labels;
        for (int i = 0; i <= axis.scale.divisions; ++i) labels.push_back(axis.TickLabel(i));
        // Comparing whole lists checks the number of ticks together with their texts.
        EXPECT_EQ(labels, c.labels);
        ExpectDrawnScale(axis);
    }
}

// Scales a model file may hold, or a user may type, that no axis can draw:
// the axis becomes automatic and draws its data.
TEST(PlotAxisScale, AFixedScaleThatCannotBeDrawnLeavesTheAxisAutomatic) {
    struct FixedCase {
        bool log;
        ScaleSpec fixed;
        int divisions;
        double min, max;
    };
    // The last three fields are the automatic scale of the data 2..999 added below: 0..1000 in
    // steps of 100 on a linear axis, and the three decades 1..1000 on a logarithmic one.
    const FixedCase cases[] = {
        {true, {3, 0, 1000}, 3, 1, 1000},    // no logarithm of 0
        {true, {3, -10, 1000}, 3, 1, 1000},
        {false, {5, kNaN, 1}, 10, 0, 1000},
        {false, {5, 0, kInf}, 10, 0, 1000},
        {false, {5, 1, 1}, 10, 0, 1000},     // no width
        {false, {10, 0, 5e-324}, 10, 0, 1000},  // ticks closer than the doubles
        {false, {2000000000, 0, 1}, 10, 0, 1000},
    };
    for (const FixedCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.log ? "log " : "") << c.fixed.divisions << ": " << c.fixed.min << ".."
                                        << c.fixed.max);
        Plot::Axis axis;
        axis.range.Add(2);
        axis.range.Add(999);
        axis.logarithmic = c.log;
        // SetScale stores these scales without refusing them. The axis turns automatic only when
        // GetScale is called.
        axis.SetScale(c.fixed);
        // This has to be asked before GetScale, which replaces the scale with one that does map.
        EXPECT_FALSE(axis.Maps());
        const ScaleSpec& s = axis.GetScale();
        EXPECT_TRUE(axis.automatic);
        EXPECT_EQ(s.divisions, c.divisions);
        EXPECT_DOUBLE_EQ(s.min, c.min);
        EXPECT_DOUBLE_EQ(s.max, c.max);
        ExpectDrawnScale(axis);
    }
    Plot::Axis kept;  // finite limits whose span overflows are drawn as they are
    // 4 divisions over 2e308 give steps of 5e307, so the ticks are finite although the span is
    // not.
    kept.SetScale({4, -1e308, 1e308});
    EXPECT_EQ(kept.GetScale().divisions, 4);
    EXPECT_FALSE(kept.automatic);
    ExpectDrawnScale(kept);
}

TEST(PlotAxisScale, AutomaticScaleFollowsTheDataRange) {
    Plot::Axis axis;
    // The magnitudes run from 2 to 500, which lie within the decades 1 to 1000, hence 3 divisions.
    // The signed limits -500 and -2 have no logarithm and cannot be used.
    for (double v : {-500.0, -20.0, -2.0}) axis.range.Add(v);
    axis.logarithmic = true;  // by magnitude
    const ScaleSpec& s = axis.GetScale();
    EXPECT_EQ(s.divisions, 3);
    EXPECT_DOUBLE_EQ(s.min, 1);
    EXPECT_DOUBLE_EQ(s.max, 1000);
    // GetScale computes the scale on demand and marks it as current.
    EXPECT_TRUE(axis.valid);

    Plot::Axis constant;
    for (int i = 0; i < 3; ++i) constant.range.Add(5);
    EXPECT_EQ(constant.GetScale().divisions, 10);
    EXPECT_DOUBLE_EQ(constant.scale.max, 10);

    Plot::Axis empty;
    // An empty range still has its limits crossed over, which ComputeScale answers with no
    // divisions.
    EXPECT_EQ(empty.GetScale().divisions, 0);
    Plot::Axis zeros;
    zeros.logarithmic = true;
    // Zero leaves the range without a non-zero magnitude, so a logarithmic axis has nothing to
    // start from.
    zeros.range.Add(0);
    EXPECT_EQ(zeros.GetScale().divisions, 0);
    Plot::Axis nonFinite;
    // Neither value moves the limits, so this axis is as empty as one without data.
    nonFinite.range.Add(kNaN);
    nonFinite.range.Add(kInf);
    EXPECT_EQ(nonFinite.GetScale().divisions, 0);
}

TEST(PlotAxisScale, SetScaleFixesTheAxis) {
    Plot::Axis axis;
    axis.range.Add(0);
    axis.range.Add(7.3);
    // With a division count above 0 the limits are stored as they are, and GetScale returns them
    // although the data reach 7.3.
    axis.SetScale({3, 0.5, 2.2});  // kept as given, nice or not
    EXPECT_FALSE(axis.automatic);
    const ScaleSpec& s = axis.GetScale();
    EXPECT_EQ(s.divisions, 3);
    EXPECT_EQ(s.min, 0.5);
    EXPECT_EQ(s.max, 2.2);
    // A count of 0 asks for the nice scale that covers these limits: steps of 2 from -4 to 12.
    axis.SetScale({0, -3.7, 12});  // rounded by the nice-scale rule
    EXPECT_EQ(axis.scale.divisions, 8);
    EXPECT_DOUBLE_EQ(axis.scale.min, -4);
    EXPECT_DOUBLE_EQ(axis.scale.max, 12);
    EXPECT_FALSE(axis.valid);  // left as it was
}

TEST(PlotAxisTicks, LabelsHaveNoRoundingNoise) {
    Plot::Axis axis;
    // In doubles 3 * 0.1 is 0.30000000000000004, so a label printed in full would show the noise.
    axis.SetScale({10, 0, 1});
    const char* expected[] = {"0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1"};
    for (int i = 0; i <= 10; ++i) {
        EXPECT_EQ(axis.TickLabel(i), expected[i]);
        EXPECT_DOUBLE_EQ(axis.TickValue(i), i / 10.0);
    }

    axis.SetScale({3, 0, 1});  // four significant digits
    EXPECT_EQ(axis.TickLabel(1), "0.3333");
    axis.SetScale({4, -2, 2});
    EXPECT_EQ(axis.TickLabel(0), "-2");
    EXPECT_EQ(axis.TickLabel(2), "0");

    Plot::Axis log;
    log.logarithmic = true;
    // Each division is one decade here, so tick 3 is 0.001 * 10^3 = 1.
    log.SetScale({6, 0.001, 1000});
    EXPECT_EQ(log.TickLabel(0), "0.001");
    EXPECT_EQ(log.TickLabel(3), "1");
    EXPECT_EQ(log.TickLabel(6), "1000");

    Plot::Axis flat;
    flat.SetScale({2, 3, 3});  // a user scale of no width
    EXPECT_EQ(flat.TickLabel(1), "3");
}

TEST(PlotCurves, AddTruncateAndClearKeepTheRangesInStep) {
    Plot plot;
    // The points get x = 0, 1, 2 and so on, so the longest curve, with five points, sets the X
    // maximum to 4. The second curve belongs to the right axis, and its -10 and 50 stay out of the
    // left range.
    plot.AddCurve(CurveOf({1, 2, 3}));
    plot.AddCurve(CurveOf({-10, 50}, true));
    plot.AddCurve(CurveOf({7, 8, 9, 10, 11}));
    EXPECT_EQ(plot.axes[Plot::kX].range.max, 4);
    EXPECT_EQ(plot.axes[Plot::kLeftY].range.max, 11);
    EXPECT_EQ(plot.axes[Plot::kRightY].range.min, -10);
    // Makes the scale current first, so that the later check can see that a rebuild marks it
    // stale.
    plot.axes[Plot::kX].GetScale();
    EXPECT_TRUE(plot.axes[Plot::kX].valid);

    plot.curves[0].yRange.Add(1000);  // stale on purpose: a rebuild takes it
    plot.TruncateCurves(7);           // out of range: the curves stay...
    EXPECT_EQ(plot.curves.size(), 3u);
    // The 1000 is in no point of the curve, so the rebuild adds up the ranges stored with the
    // curves and does not read the points again.
    EXPECT_EQ(plot.axes[Plot::kLeftY].range.max, 1000);  // ...but the ranges are rebuilt
    EXPECT_FALSE(plot.axes[Plot::kX].valid);
    plot.TruncateCurves(-1);
    EXPECT_EQ(plot.curves.size(), 3u);

    // Only the curve 1, 2, 3 is left: X ends at 2, and the right axis has lost its single curve.
    plot.TruncateCurves(1);
    ASSERT_EQ(plot.curves.size(), 1u);
    EXPECT_EQ(plot.axes[Plot::kX].range.max, 2);
    EXPECT_GT(plot.axes[Plot::kRightY].range.min, plot.axes[Plot::kRightY].range.max);  // empty

    plot.axes[Plot::kX].label = "time";
    plot.axes[Plot::kX].logarithmic = true;
    plot.axes[Plot::kLeftY].SetScale({2, 0, 4});
    // Clear drops the curves and labels but keeps the settings of the axes, so new curves are
    // drawn with the same logarithmic switch and fixed scale.
    plot.Clear();
    EXPECT_TRUE(plot.curves.empty());
    EXPECT_TRUE(plot.axes[Plot::kX].label.empty());
    EXPECT_TRUE(plot.axes[Plot::kX].logarithmic);
    EXPECT_EQ(plot.axes[Plot::kLeftY].scale.max, 4);
    EXPECT_FALSE(plot.axes[Plot::kLeftY].automatic);
}

TEST(PlotCurves, ScaleToVariableUsesOnlyThatVariablesCurves) {
    Plot plot;
    PlotCurve a = CurveOf({0, 7.3});
    a.yIndex = 1;
    // Ten points, so X would reach 9 and the left axis 100 if this curve were counted.
    PlotCurve b = CurveOf({-100, 100, 0, 0, 0, 0, 0, 0, 0, 0});
    b.yIndex = 2;
    plot.AddCurve(a);
    plot.AddCurve(b);
    // Only curve a counts: y 0..7.3 gives 0..8 in 8 divisions and x runs 0..1. The scales are
    // stored as fixed ones.
    EXPECT_TRUE(plot.ScaleToVariable(1));
    EXPECT_EQ(plot.axes[Plot::kLeftY].scale.divisions, 8);
    EXPECT_DOUBLE_EQ(plot.axes[Plot::kLeftY].scale.max, 8);
    EXPECT_DOUBLE_EQ(plot.axes[Plot::kX].scale.max, 1);
    EXPECT_FALSE(plot.axes[Plot::kX].automatic);
    EXPECT_TRUE(plot.axes[Plot::kRightY].automatic);  // no curve of variable 1 uses it
    // No curve has this variable, and the result tells the caller so.
    EXPECT_FALSE(plot.ScaleToVariable(5));
}

TEST(PlotLayout, MetricsFollowTheResolution) {
    // The lengths go with the rounded pen width: at 600 dpi the pen is 6 and a gap is 5 * 6 = 30,
    // where 5 * 600 / 96 would give 31. The gap at the tick labels is half of that, rounded down:
    // 2 and 15.
    struct {
        int dpi;
        int pen, labelGap, tickLabelGap, tick, offset, marker;
    } cases[] = {{96, 1, 5, 2, 5, 5, 5}, {600, 6, 30, 15, 30, 30, 30}};
    for (const auto& c : cases) {
        gfx::RecordingDc dc(CapsAt(c.dpi));
        Plot plot;
        plot.Layout(dc, {0, 0, 800, 600});
        EXPECT_EQ(plot.penWidth, c.pen);
        EXPECT_EQ(plot.labelGap, c.labelGap);
        EXPECT_EQ(plot.tickLabelGap, c.tickLabelGap);
        EXPECT_EQ(plot.tickLength, c.tick);
        EXPECT_EQ(plot.axisOffset, c.offset);
        EXPECT_EQ(plot.markerSize, c.marker);
        // The size is in tenths of a point, 720 to the inch: 80 * 96 / 720 rounds to 11 and 80 *
        // 600 / 720 to 67. A negative height asks for the character height without the internal
        // leading.
        EXPECT_EQ(plot.tickFont.height, -gfx::MulDiv(80, c.dpi, 720));
        // Font angles are in tenths of a degree, so 900 turns the text upwards by 90 degrees.
        EXPECT_EQ(plot.rotatedLabelFont.escapement, 900);
        EXPECT_EQ(plot.rotatedLabelFont.orientation, 900);
        EXPECT_EQ(plot.rotatedLabelFont.outPrecision, gfx::OUT_TT_ONLY_PRECIS);  // the test face is no vector font
    }
}

TEST(PlotLayout, AMetafileIsLaidOutOnItsReferenceDevice) {
    // The metafile takes its resolution from this context, so the lengths must be those of 600
    // dpi.
    gfx::RecordingDc reference(CapsAt(600));
    std::unique_ptr<gfx::EmfDc> emf = gfx::EmfDc::Create(reference, nullptr, "");
    ASSERT_TRUE(emf);
    Plot plot;
    plot.AddCurve(CurveOf({0, 1}));
    plot.Layout(*emf, {0, 0, 4000, 3000});
    EXPECT_EQ(plot.labelGap, 30);
    EXPECT_EQ(plot.tickFont.height, -67);
    EXPECT_EQ(plot.labelFont.height, -gfx::MulDiv(100, 600, 720));
    // The text is measured on the reference device, and the font it had before is put back
    // afterwards.
    EXPECT_EQ(reference.Count("SelectFont"), 3);  // title font, tick font, the previous one back
    // "0.1" in the 600-dpi tick face: 30 a character.
    EXPECT_EQ(plot.plotRect.left, 3 * 30 + 15 + 30 + 30 + 1);
}

// The fixed-metrics faces at 96 dpi: the 8-point tick font is 13 high with 2
// of internal leading and an ascent of 10 (cap height 8), 5 pixels a
// character; the 10-point title font is 15 high with 2 of leading (title
// height 13).
constexpr int kCapHeight = 8;
constexpr int kTitleHeight = 13;
constexpr int kCharWidth = 5;

class PlotLayoutTest : public testing::Test {
protected:
    void SetUp() override {
        plot.AddCurve(CurveOf({0, 0.25, 1, 0.5, 0.75, 0.1, 0.2, 0.3, 0.4}));  // x 0..8 in 8, y 0..1 in 10
    }
    gfx::RecordingDc dc;
    Plot plot;
    const gfx::Rect outer{10, 20, 410, 320};
};

TEST_F(PlotLayoutTest, EmptyTitlesAndAbsentAxesTakeNoRoom) {
    plot.Layout(dc, outer);
    EXPECT_EQ(plot.outerRect, outer);
    EXPECT_EQ(plot.innerRect, outer);
    // This makes 15 + 13 = 28, so the plot starts at x = 38.
    int yRoom = 3 * kCharWidth + 2 + 5 + 5 + 1;  // "0.1" and gaps
    EXPECT_EQ(plot.plotRect.left, outer.left + yRoom);
    EXPECT_EQ(plot.plotRect.right, outer.right - kCharWidth / 2);  // the "8" centred on its tick, inside
    // The top label is centred on its tick, so half of its height, 4 pixels, would stick out above
    // the plot.
    EXPECT_EQ(plot.plotRect.top, outer.top + kCapHeight / 2);
    // 8 + 13 = 21 pixels go to the tick labels, gaps, tick and line, which puts the bottom at 299.
    EXPECT_EQ(plot.plotRect.bottom, outer.bottom - (kCapHeight + 2 + 5 + 5 + 1));
}

TEST_F(PlotLayoutTest, TitlesAndBothYAxesMakeRoom) {
    plot.AddCurve(CurveOf({-1000, 500}, true));  // right: -1000..500 -> labels like "-1000"
    plot.axes[Plot::kX].label = "time";
    plot.axes[Plot::kLeftY].label = "left";
    plot.axes[Plot::kRightY].label = "right";
    plot.Layout(dc, outer);
    // A title takes 13 + 5 = 18 pixels on its own side, so the inner rectangle is 28, 20, 392,
    // 302. No title stands above the plot, so the top does not move.
    int title = kTitleHeight + 5;
    EXPECT_EQ(plot.innerRect, (gfx::Rect{outer.left + title, outer.top, outer.right - title, outer.bottom - title}));
    // The widths are measured on dc, so the tick font has to be selected before they are asked
    // for.
    dc.SelectObject(plot.tickFont);
    int rightLabels = plot.axes[Plot::kRightY].MaxTickLabelWidth(dc);
    EXPECT_EQ(rightLabels, 5 * kCharWidth);
    EXPECT_EQ(plot.plotRect.right, plot.innerRect.right - (rightLabels + 2 + 5 + 5 + 1));
    EXPECT_EQ(plot.plotRect.left, plot.innerRect.left + 3 * kCharWidth + 13);
}

TEST_F(PlotLayoutTest, WideEndLabelsNarrowThePlot) {
    plot.Clear();
    plot.AddCurve(PlotCurve(plot_test::Points({{0, 1}, {123456, 1}})));  // X 0..140000: "1.4e+5"
    // A count of 0 asks for a nice scale, but the limits 1 and 0 are in the wrong order, so no
    // divisions result and the axis counts as absent.
    plot.axes[Plot::kLeftY].SetScale({0, 1, 0});                          // no left axis
    plot.Layout(dc, outer);
    const Plot::Axis& x = plot.axes[Plot::kX];
    int n = x.scale.divisions;
    // Six characters of 5 pixels make 30; half of that, 15, would stick out at the right.
    int last = int(x.TickLabel(n).size()) * kCharWidth;
    EXPECT_EQ(plot.plotRect.right, outer.right - last / 2);
    EXPECT_EQ(x.TickLabel(n), "1.4e+5");
    EXPECT_EQ(plot.plotRect.left, outer.left + kCharWidth / 2);  // the "0" stays inside too
    EXPECT_EQ(plot.plotRect.top, outer.top);                     // no Y axis: no half labels
}

TEST_F(PlotLayoutTest, NoDataNoAxes) {
    Plot empty;
    empty.Layout(dc, outer);
    EXPECT_EQ(empty.plotRect, outer);
    // Drops the calls that Layout made while measuring, so that the counts belong to DrawAxes
    // alone.
    dc.ClearCalls();
    empty.DrawAxes(dc);
    EXPECT_EQ(dc.Count("LineTo"), 0);
    EXPECT_EQ(dc.Count("TextOut"), 0);
}

TEST_F(PlotLayoutTest, DrawAxesDrawsLinesTicksGridAndLabels) {
    plot.axes[Plot::kX].label = "time";
    plot.axes[Plot::kLeftY].label = "y";
    plot.Layout(dc, outer);
    const gfx::Rect p = plot.plotRect;
    dc.ClearCalls();
    plot.DrawAxes(dc);

    std::vector<gfx::RecordedCall> pens = dc.CallsNamed("SelectPen");
    ASSERT_GE(pens.size(), 2u);
    EXPECT_EQ(pens[0].args[0], int(gfx::PS_SOLID));  // black, cosmetic
    EXPECT_EQ(pens[0].args[2], 0);
    EXPECT_EQ(dc.Count("SetBkMode"), 1);

    std::vector<gfx::RecordedCall> moves = dc.CallsNamed("MoveTo"), lines = dc.CallsNamed("LineTo");
    // Each line is one MoveTo and one LineTo, so the same index in both lists gives the two ends
    // of one line.
    ASSERT_EQ(moves.size(), lines.size());
    // X axis: line, then per tick from the last: grid line and tick.
    int y0 = p.bottom + 5;
    EXPECT_EQ(moves[0].args, (std::vector<int32_t>{p.left, y0}));
    EXPECT_EQ(lines[0].args, (std::vector<int32_t>{p.right, y0}));
    // The right edge lies outside the rectangle, so the last tick stands on the column before it.
    int x8 = p.left + p.Width() - 1;
    EXPECT_EQ(moves[1].args, (std::vector<int32_t>{x8, p.top}));  // grid
    EXPECT_EQ(lines[1].args, (std::vector<int32_t>{x8, p.bottom}));
    // LineTo leaves out its end point, so this tick covers the five rows from y0 + 1 to y0 + 5,
    // directly below the axis line.
    EXPECT_EQ(moves[2].args, (std::vector<int32_t>{x8, y0 + 1}));  // tick
    EXPECT_EQ(lines[2].args, (std::vector<int32_t>{x8, y0 + 6}));
    // 1 + 9 * 2 for X, 1 + 11 * 2 for the left axis.
    EXPECT_EQ(moves.size(), 1u + 18u + 1u + 22u);
    // The column of the left axis line: the offset of 5 and one more pixel to the left of the
    // plot.
    int x0 = p.left - 5 - 1;
    // The X axis used 1 + 18 = 19 lines, indices 0 to 18, so the left axis starts at 19.
    EXPECT_EQ(moves[19].args, (std::vector<int32_t>{x0, p.top}));
    EXPECT_EQ(lines[19].args, (std::vector<int32_t>{x0, p.bottom}));
    EXPECT_EQ(moves[20].args, (std::vector<int32_t>{p.left, p.top}));  // the top grid line (tick 10)
    EXPECT_EQ(moves[21].args, (std::vector<int32_t>{x0, p.top}));
    EXPECT_EQ(lines[21].args, (std::vector<int32_t>{x0 - 5, p.top}));

    std::vector<gfx::RecordedCall> texts = dc.CallsNamed("TextOut");
    // 9 labels for X, 11 for the left axis and the two titles, in that order; within an axis the
    // last tick comes first.
    ASSERT_EQ(texts.size(), 9u + 11u + 2u);
    EXPECT_EQ(texts[0].text, "8");
    // Half the width of the label is taken off to centre it. Below the line come the tick of 5 and
    // the gap of 2, and the internal leading of 2 is taken back so that the digit itself keeps the
    // gap.
    EXPECT_EQ(texts[0].args, (std::vector<int32_t>{x8 - 2, y0 + 1 + 5 + 2 - 2}));
    EXPECT_EQ(texts[9].text, "1");
    // The text is raised by 6: with 2 of leading and an ascent of 10, the middle of the digit lies
    // 6 below the top of its cell, which puts it level with the tick.
    EXPECT_EQ(texts[9].args, (std::vector<int32_t>{x0 - 5 - 2, p.top - (10 + 2) / 2}));
    EXPECT_EQ(texts[19].text, "0");
    EXPECT_EQ(texts[20].text, "time");
    EXPECT_EQ(texts[20].args, (std::vector<int32_t>{(p.left + p.right) / 2, outer.bottom}));
    EXPECT_EQ(texts[21].text, "y");
    // The turned title is moved out by its internal leading of 2, so that its letters start at the
    // outer edge.
    EXPECT_EQ(texts[21].args, (std::vector<int32_t>{outer.left - 2, (p.top + p.bottom) / 2}));
    std::vector<gfx::RecordedCall> fonts = dc.CallsNamed("SelectFont");
    EXPECT_EQ(fonts.back().args[3], 900);  // the turned title font
}

TEST_F(PlotLayoutTest, HorizontalGridFollowsTheRightAxisOnlyWithoutALeftOne) {
    Plot right;
    right.AddCurve(CurveOf({0, 1}, true));
    right.Layout(dc, outer);
    dc.ClearCalls();
    right.DrawAxes(dc);
    // X: 1 + 2 * 2 (0..1 has 10 divisions of 0.1: 11 ticks) ...
    int xTicks = right.axes[Plot::kX].scale.divisions + 1;
    int yTicks = right.axes[Plot::kRightY].scale.divisions + 1;
    // With no left axis the right one draws a grid line for each of its ticks, hence the factor 2
    // on both axes.
    EXPECT_EQ(dc.Count("LineTo"), 1 + 2 * xTicks + 1 + 2 * yTicks);

    plot.AddCurve(CurveOf({0, 1}, true));
    plot.Layout(dc, outer);
    dc.ClearCalls();
    plot.DrawAxes(dc);
    int leftTicks = 11, rightTicks = 11;
    // The right axis now adds its line and 11 ticks but no grid: 19 + 23 + 12 = 54 lines.
    EXPECT_EQ(dc.Count("LineTo"), 1 + 2 * 9 + 1 + 2 * leftTicks + 1 + rightTicks);

    // The grid takes no room in the layout, so the style can change without a new Layout. The
    // lines drop to 10 + 12 + 12 = 34.
    plot.style &= ~Plot::kGrid;
    dc.ClearCalls();
    plot.DrawAxes(dc);
    EXPECT_EQ(dc.Count("LineTo"), 1 + 9 + 1 + leftTicks + 1 + rightTicks);
}

TEST_F(PlotLayoutTest, DrawSavesAndRestoresTheContext) {
    plot.Layout(dc, outer);
    dc.ClearCalls();
    plot.Draw(dc);
    ASSERT_FALSE(dc.Calls().empty());
    // The fonts, pens and background mode selected while drawing are undone by the last call, so
    // the caller gets its context back as it was.
    EXPECT_EQ(dc.Calls().front().op, "SaveDC");
    EXPECT_EQ(dc.Calls().back().op, "RestoreDC");
    EXPECT_EQ(dc.Count("PolylineTo"), 1);
}

}  // namespace
