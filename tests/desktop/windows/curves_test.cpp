// Curve drawing: batched polylines, clipping at the plot rectangle, breaks
// at non-finite values, logarithmic mapping, pens, markers and sweeps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "desktop/windows/graph/axes.h"
#include "plot_fixture.h"
#include "platform/gfx/raster_dc.h"

namespace {

using plot_test::CurveOf;
using plot_test::Points;

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// A plot whose data rectangle is {0, 0, 101, 101} with fixed scales
// X 0..5 and Y 0..10: x maps to 20 x, y to 100 - 10 y.
class CurveDrawing : public testing::Test {
protected:
    // A scale is {divisions, minimum, maximum}. The right and bottom of the rectangle are
    // exclusive, so the last pixel is 100 and 5 units spread over 100 pixels, 20 for each.
    CurveDrawing() {
        plot.plotRect = {0, 0, 101, 101};
        plot.axes[Plot::kX].SetScale({5, 0, 5});
        plot.axes[Plot::kLeftY].SetScale({10, 0, 10});
    }
    // Curves add up in the plot: a second Draw() in the same test draws the earlier curve too
    // unless TruncateCurves(0) comes first. Calls recorded before the drawing are dropped, so
    // counts cover this drawing alone.
    void Draw(const PlotCurve& c) {
        plot.AddCurve(c);
        dc.ClearCalls();
        plot.DrawCurves(dc, 0);
    }
    // Joins the points of the PolylineTo calls in order. Batch limits and breaks are lost here and
    // the starting points are missing, as those go to MoveTo; tests that care check the calls
    // themselves.
    std::vector<gfx::Point> Polylines() const {
        std::vector<gfx::Point> all;
        for (const auto& call : dc.CallsNamed("PolylineTo")) all.insert(all.end(), call.points.begin(), call.points.end());
        return all;
    }
    gfx::RecordingDc dc;
    Plot plot;
};

// The first of the 300 points goes to MoveTo, which leaves 299 = 128 + 128 + 43 for the batches.
// Neighbours lie 3.33 pixels apart, so none is dropped for sharing a pixel.
TEST_F(CurveDrawing, LongCurvesGoToTheDeviceIn128PointBatches) {
    std::vector<std::pair<double, double>> p;
    for (int i = 0; i < 300; ++i) p.emplace_back(i, std::sin(i / 20.0));
    plot.plotRect = {10, 10, 1010, 410};
    plot.axes[Plot::kX].SetScale({3, 0, 300});
    plot.axes[Plot::kLeftY].SetScale({2, -1, 1});
    Draw(PlotCurve(Points(p)));
    ASSERT_EQ(dc.Count("MoveTo"), 1);
    std::vector<gfx::RecordedCall> polys = dc.CallsNamed("PolylineTo");
    ASSERT_EQ(polys.size(), 3u);
    EXPECT_EQ(polys[0].points.size(), 128u);
    EXPECT_EQ(polys[1].points.size(), 128u);
    EXPECT_EQ(polys[2].points.size(), 43u);
    EXPECT_EQ(dc.CallsNamed("MoveTo")[0].args, (std::vector<int32_t>{10, 210}));  // (0, 0): row 209.5, rounded to even
    EXPECT_EQ(polys[2].points.back().x, 1006);  // 10 + 299 * 999 / 300
    EXPECT_EQ(dc.Count("Ellipse"), 0);  // markers are off by default
}

TEST_F(CurveDrawing, PointsOnTheSamePixelAreDropped) {
    // The first three points round to (0, 50): the third is at (0.4, 49.9). Only the fourth
    // reaches a new pixel and gives a line.
    Draw(PlotCurve(Points({{0, 5}, {0.01, 5}, {0.02, 5.01}, {1, 5}})));
    EXPECT_EQ(dc.Count("MoveTo"), 1);
    EXPECT_EQ(Polylines(), (std::vector<gfx::Point>{{20, 50}}));
}

TEST_F(CurveDrawing, ACurveLeavingAndReenteringIsCutAtTheEdges) {
    plot.style |= Plot::kPointMarkers;
    // The value 15 maps to row -50. From (20, 50) to (40, -50) the line meets row 0 at column 30,
    // and on the way back, from (60, -50) to (80, 50), at column 70.
    Draw(CurveOf({5, 5, 15, 15, 5, 5}));
    std::vector<gfx::RecordedCall> moves = dc.CallsNamed("MoveTo"), polys = dc.CallsNamed("PolylineTo");
    ASSERT_EQ(moves.size(), 2u);
    ASSERT_EQ(polys.size(), 2u);
    EXPECT_EQ(moves[0].args, (std::vector<int32_t>{0, 50}));
    EXPECT_EQ(polys[0].points, (std::vector<gfx::Point>{{20, 50}, {30, 0}}));  // ends on the top edge
    EXPECT_EQ(moves[1].args, (std::vector<int32_t>{70, 0}));                  // begins on it again
    EXPECT_EQ(polys[1].points, (std::vector<gfx::Point>{{80, 50}, {100, 50}}));
    std::vector<gfx::RecordedCall> markers = dc.CallsNamed("Ellipse");
    ASSERT_EQ(markers.size(), 4u);  // none on the edge points
    // A marker's box runs from 2 before its point to 3 after it, the far side exclusive. Markers
    // aren't clipped to the plot, so the one at column 0 begins at -2.
    EXPECT_EQ(markers[0].args, (std::vector<int32_t>{-2, 48, 3, 53}));
    EXPECT_EQ(markers[2].args, (std::vector<int32_t>{78, 48, 83, 53}));
}

TEST_F(CurveDrawing, ASegmentMissingTheRectangleDrawsNothing) {
    // (1, 12) -> (2, 15) -> (4, 12) above; then a corner cut from (4, 12)
    // to (5.5, 8), and away to the right.
    Draw(PlotCurve(Points({{1, 12}, {2, 15}, {4, 12}, {5.5, 8}, {6, 9}})));
    std::vector<gfx::RecordedCall> moves = dc.CallsNamed("MoveTo");
    ASSERT_EQ(moves.size(), 1u);
    // The corner cut runs from (80, -20) to (110, 20). It meets row 0 at 80 + 20 * 30 / 40 = 95
    // and column 100 at row 6.67, which rounds to 7.
    EXPECT_EQ(moves[0].args, (std::vector<int32_t>{95, 0}));
    EXPECT_EQ(Polylines(), (std::vector<gfx::Point>{{100, 7}}));
}

TEST_F(CurveDrawing, AFailedExitIsReportedOncePerDrawingAndAddsNothing) {
    // From (356, 41) to (-180, 165) the segment grazes the corner (100, 100):
    // it enters there when rounded, but no exit point rounds inside.
    std::vector<std::pair<double, double>> p = {{17.8, 5.9}, {-9, -6.5}, {17.8, 5.9}, {-9, -6.5}, {2.5, 5}};
    std::vector<std::string> passed;
    // The hook gets the same text as stderr but without the closing newline.
    plot.onClipFailure = [&passed](const std::string& text) { passed.push_back(text); };
    testing::internal::CaptureStderr();
    Draw(PlotCurve(Points(p)));
    std::string told = testing::internal::GetCapturedStderr();
    // The grazing segment occurs three times, there, back and there again, yet is told once. At
    // column 100 it is at row 100.2, which rounds inside; at row 100 it is at column 100.97, which
    // rounds to 101, outside. The rectangle is told by its last pixels, 100 and not 101.
    EXPECT_EQ(told, "(356,41), (-180,165): intersect failed!\nRect=0,0,100,100\n");
    EXPECT_EQ(passed, (std::vector<std::string>{"(356,41), (-180,165): intersect failed!\nRect=0,0,100,100"}));
    std::vector<gfx::RecordedCall> moves = dc.CallsNamed("MoveTo");
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_EQ(moves[0].args, (std::vector<int32_t>{100, 100}));
    // After the failures the curve goes on: the segment from (-180, 165) to (50, 50) enters at
    // column 0, row 165 - 115 * 180 / 230 = 75.
    EXPECT_EQ(moves[2].args, (std::vector<int32_t>{0, 75}));
    EXPECT_EQ(Polylines(), (std::vector<gfx::Point>{{50, 50}}));

    testing::internal::CaptureStderr();
    // DrawCurves() is called directly because Draw() would add the curve a second time.
    plot.DrawCurves(dc, 0);  // a new drawing tells it again
    EXPECT_EQ(testing::internal::GetCapturedStderr(), told);
    EXPECT_EQ(passed.size(), 2u);
}

TEST_F(CurveDrawing, NonFiniteValuesSplitTheCurve) {
    // The NaN at x = 2 is no point of its own: the line ends at x = 1 and a new MoveTo starts the
    // rest at x = 3, column 60.
    Draw(CurveOf({1, 2, kNaN, 3, 4}));
    std::vector<gfx::RecordedCall> moves = dc.CallsNamed("MoveTo");
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].args, (std::vector<int32_t>{0, 90}));
    EXPECT_EQ(moves[1].args, (std::vector<int32_t>{60, 70}));
    EXPECT_EQ(Polylines(), (std::vector<gfx::Point>{{20, 80}, {80, 60}}));
}

TEST_F(CurveDrawing, NegativeValuesOnALogAxisSitAtTheirMagnitude) {
    plot.axes[Plot::kLeftY].logarithmic = true;
    plot.axes[Plot::kLeftY].SetScale({2, 1, 100});
    // Two decades cover 100 rows, so a value sits at row 100 - 50 * log10(|v|): -10 at 50, -100 at
    // 0 and 1 at 100.
    Draw(CurveOf({-10, 10, -100, 1, 100}));
    EXPECT_EQ(dc.Count("MoveTo"), 1);  // within the scale by magnitude: no clipping
    EXPECT_EQ(dc.CallsNamed("MoveTo")[0].args, (std::vector<int32_t>{0, 50}));
    EXPECT_EQ(Polylines(), (std::vector<gfx::Point>{{20, 50}, {40, 0}, {60, 100}, {80, 0}}));

    // Without this the first curve would be drawn again and counted with the next one.
    plot.TruncateCurves(0);
    // The two tens are left as single points on either side of the break: a MoveTo for each and no
    // line.
    Draw(CurveOf({10, 0, 10}));  // ln 0 breaks the line
    EXPECT_EQ(dc.Count("MoveTo"), 2);
    EXPECT_TRUE(Polylines().empty());
}

TEST_F(CurveDrawing, ScalesWithNothingToMapOntoDrawNoCurves) {
    plot.AddCurve(CurveOf({3, 3, 3}));
    struct {
        int axis;
        bool log;
        ScaleSpec scale;
    } cases[] = {{Plot::kLeftY, false, {2, 3, 3}},  // no width
                 {Plot::kLeftY, true, {2, 0, 10}},  // a logarithm of 0
                 {Plot::kX, false, {0, 0, 5}}};     // no divisions
    for (const auto& c : cases) {
        // A copy takes the damage, so one bad scale doesn't carry over to the next case and the
        // fixture's plot stays usable for the check at the end.
        Plot p = plot;
        p.axes[c.axis].logarithmic = c.log;
        // Assigned to the field and not through SetScale(), so the drawing meets these values
        // exactly as written.
        p.axes[c.axis].scale = c.scale;
        dc.ClearCalls();
        p.DrawCurves(dc, 0);
        EXPECT_EQ(dc.Count("MoveTo"), 0);
        EXPECT_EQ(dc.Count("Ellipse"), 0);
    }
    dc.ClearCalls();
    // The same curve on the untouched scales does draw, which shows that the scales alone kept the
    // cases above empty.
    plot.DrawCurves(dc, 0);
    EXPECT_EQ(dc.Count("MoveTo"), 1);
}

TEST_F(CurveDrawing, HollowCirclesHaveNoLinesAndNoFill) {
    PlotCurve c = CurveOf({1, 2, 3});
    c.hollow = true;
    c.colour = gfx::Rgb(200, 0, 0);
    // The circles appear although kPointMarkers is not set: a hollow curve asks for them itself.
    Draw(c);
    EXPECT_EQ(dc.Count("MoveTo"), 0);
    EXPECT_EQ(dc.Count("PolylineTo"), 0);
    EXPECT_EQ(dc.Count("Ellipse"), 3);
    std::vector<gfx::RecordedCall> brushes = dc.CallsNamed("SelectBrush");
    ASSERT_FALSE(brushes.empty());
    EXPECT_EQ(brushes[0].args[0], int(gfx::BS_NULL));
    EXPECT_EQ(dc.CallsNamed("SelectPen")[0].args[2], int(gfx::Rgb(200, 0, 0)));
}

TEST_F(CurveDrawing, MarkersCloserThanHalfADiameterAreSkipped) {
    plot.style |= Plot::kPointMarkers;
    plot.markerSize = 9;  // distance 81 / 4 = 20: within 4 pixels
    Draw(PlotCurve(Points({{0, 5}, {0.1, 5}, {0.2, 5}, {0.3, 5}})));  // 2, 4, 6 pixels on
    // Distances are compared squared and counted from the last marker drawn, not from the previous
    // point: 4 and 16 are within 20, 36 is not. Counted from the previous point, the steps of 2
    // pixels would leave only the first marker.
    EXPECT_EQ(dc.Count("Ellipse"), 2);  // the first, then the one 6 from it
}

TEST_F(CurveDrawing, StyleBitsChooseColourAndDash) {
    PlotCurve c = CurveOf({1, 2});
    c.colour = gfx::Rgb(0, 0, 255);
    c.dash = 3;
    plot.AddCurve(c);
    // The dash of the curve counts only with kDashedLines set, and its colour only with
    // kColouredLines; without that bit the pen and brush are black.
    struct {
        unsigned style;
        gfx::Color colour;
        size_t dashes;
    } cases[] = {{Plot::kDefaultStyle | Plot::kDashedLines, gfx::Rgb(0, 0, 255), 2},
                 {Plot::kDefaultStyle, gfx::Rgb(0, 0, 255), 0},
                 {Plot::kDefaultStyle & ~Plot::kColouredLines, 0, 0}};
    for (const auto& k : cases) {
        plot.style = k.style;
        dc.ClearCalls();
        plot.DrawCurves(dc, 0);
        gfx::RecordedCall pen = dc.CallsNamed("SelectPen")[0];
        EXPECT_EQ(pen.args[2], int(k.colour));
        // A recorded pen has four fixed arguments, the colour third; the dash lengths follow them.
        EXPECT_EQ(pen.args.size() - 4, k.dashes);
        EXPECT_EQ(dc.CallsNamed("SelectBrush")[0].args[1], int(k.colour));  // solid, the pen's colour
    }
}

TEST_F(CurveDrawing, DrawingFromALaterCurveSkipsTheEarlierOnes) {
    plot.AddCurve(CurveOf({1, 2}));
    plot.AddCurve(CurveOf({3, 4}));
    plot.DrawCurves(dc, 1);
    ASSERT_EQ(dc.Count("MoveTo"), 1);
    EXPECT_EQ(dc.CallsNamed("MoveTo")[0].args, (std::vector<int32_t>{0, 70}));
    dc.ClearCalls();
    // An index equal to the number of curves is allowed and draws nothing.
    plot.DrawCurves(dc, 2);
    EXPECT_EQ(dc.Count("MoveTo"), 0);
}

TEST_F(CurveDrawing, OscilloscopeSweepsStartTogetherAtXZero) {
    // A new sweep starts at the first nonzero marker after a zero, so the zeros close the sweep
    // before them. The values 0 0 | 1 1 0 | 1 1 1 give three sweeps, the first made of the leading
    // zeros alone.
    RCPtr<XYDataset> marker = Points({{0, 0}, {0.5, 0}, {1, 1}, {1.5, 1}, {2, 0}, {2.5, 1}, {3, 1}, {3.5, 1}});
    PlotCurve templ = CurveOf({1, 2, 3, 4, 5, 6, 7, 8});
    // The curve's x values are the marker's.
    templ.data = marker;
    PlotCurve sweeps(templ, *marker);
    ASSERT_NE(sweeps.Sweeps(), nullptr);
    const std::vector<PlotCurve::Sweep>& s = *sweeps.Sweeps();
    ASSERT_EQ(s.size(), 3u);
    // The end is the index after the sweep's last point, and x0 is the x value of its first point,
    // which is taken off when drawing.
    EXPECT_EQ(s[0].end, 2);
    EXPECT_EQ(s[0].x0, 0);
    EXPECT_EQ(s[1].end, 5);
    EXPECT_EQ(s[1].x0, 1);
    EXPECT_EQ(s[2].end, 8);
    EXPECT_EQ(s[2].x0, 2.5);
    EXPECT_EQ(sweeps.xRange.min, 0);
    // The range covers the longest sweep measured from its own start: 2 - 1 and 3.5 - 2.5 both
    // give 1, the first sweep only 0.5.
    EXPECT_EQ(sweeps.xRange.max, 1);
    EXPECT_EQ(templ.Sweeps(), nullptr);

    PlotCurve copy = sweeps;  // copies share the sweep list
    EXPECT_EQ(copy.Sweeps(), sweeps.Sweeps());
    plot.axes[Plot::kX].SetScale({1, 0, 1});
    Draw(copy);
    std::vector<gfx::RecordedCall> moves = dc.CallsNamed("MoveTo");
    ASSERT_EQ(moves.size(), 3u);
    // With x0 taken off, all three sweeps begin at column 0 and lie over each other.
    for (const auto& m : moves) EXPECT_EQ(m.args[0], 0);
    EXPECT_EQ(dc.Count("PolylineTo"), 3);
}

TEST(CurveSweeps, MarkersWithoutZerosOrPointsMakeOneOrNoSweep) {
    RCPtr<XYDataset> ones = Points({{3, 1}, {4, 1}});
    PlotCurve one(PlotCurve(ones), *ones);
    ASSERT_EQ(one.Sweeps()->size(), 1u);
    EXPECT_EQ((*one.Sweeps())[0].end, 2);
    // The sweep starts at x = 3, so the range is 4 - 3 = 1 and not 4.
    EXPECT_EQ(one.xRange.max, 1);
    RCPtr<XYDataset> none = Points({});
    PlotCurve empty(PlotCurve(none), *none);
    // A marker without points still gives a list, an empty one, whereas a curve built without a
    // marker has a null Sweeps().
    EXPECT_TRUE(empty.Sweeps()->empty());
}

TEST(CurveClip, IntersectionsWithEachEdge) {
    gfx::RecordingDc dc;
    CurveDrawer d;
    // ClipIntersect() works against the rectangle given here, whose last column and row are 100.
    d.Init(dc, {0, 0, 101, 101});
    gfx::Point out;
    // Hits have one end inside or on the way in through an edge: (150, 20) to (50, 40) meets
    // column 100 at row 30. A miss can still cross an edge's line: (-50, -40) to (20, -10) passes
    // column 0 at row -18.6, above the rectangle.
    struct {
        int x1, y1, x2, y2;
        bool hit;
        gfx::Point at;
    } cases[] = {
        {-50, 50, 50, 50, true, {0, 50}},    {150, 20, 50, 40, true, {100, 30}},
        {50, -20, 50, 80, true, {50, 0}},    {40, 200, 60, 0, true, {50, 100}},
        {-10, -10, 10, 10, true, {0, 0}},    {-50, -40, 20, -10, false, {}},
        {-50, 150, -10, 200, false, {}},     {200, 50, 150, 60, false, {}},
    };
    for (const auto& c : cases) {
        bool hit = d.ClipIntersect(c.x1, c.y1, c.x2, c.y2, out);
        EXPECT_EQ(hit, c.hit) << c.x1 << "," << c.y1;
        // The point is compared only on a hit, since a miss has no expected point.
        if (c.hit && hit) {
            EXPECT_EQ(out, c.at);
        }
    }
}

// One row of the pen tables: the platform, printing and dash number given to the plot, then the
// pen expected. The dashes are on and off lengths in pixels, empty for styles that carry none.
struct PenCase {
    bool nt;
    bool printing;
    int dash;
    uint32_t style;
    int width;
    std::vector<uint32_t> dashes;
};

TEST(PlotPens, TablesOfBothPlatformsAndPrinting) {
    using namespace gfx;
    // Flat end caps keep a wide pen's dashes at their exact length; other caps would reach into
    // the gaps.
    const uint32_t geometric = PS_GEOMETRIC | PS_JOIN_BEVEL | PS_ENDCAP_FLAT;
    // Dash numbers wrap round the table: five entries without NT, so 7 gives the same as 2, and
    // seven with it, so 8 gives the same as 1. The value -1 is taken before wrapping and has its
    // own dotted style, one pixel wide even in print.
    const PenCase cases[] = {
        {false, false, 0, PS_SOLID, 1, {}},
        {false, false, 1, PS_DOT, 1, {}},
        {false, false, 2, PS_DASH, 1, {}},
        {false, false, 3, PS_DASHDOT, 1, {}},
        {false, false, 4, PS_DASHDOTDOT, 1, {}},
        {false, false, 5, PS_SOLID, 1, {}},
        {false, true, 7, PS_DASH, 1, {}},
        {false, false, -1, PS_DOT, 1, {}},
        {true, false, -1, PS_ALTERNATE, 1, {}},
        {true, true, -1, PS_ALTERNATE, 1, {}},
        {true, false, 0, PS_SOLID, 1, {}},
        {true, false, 1, PS_USERSTYLE, 1, {1, 1}},
        {true, false, 2, PS_USERSTYLE, 1, {2, 1}},
        {true, false, 3, PS_USERSTYLE, 1, {2, 2}},
        {true, false, 4, PS_USERSTYLE, 1, {4, 2}},
        {true, false, 5, PS_USERSTYLE, 1, {4, 4}},
        {true, false, 6, PS_USERSTYLE, 1, {8, 4}},
        {true, false, 7, PS_SOLID, 1, {}},
        {true, false, 8, PS_USERSTYLE, 1, {1, 1}},
        {true, true, 0, geometric | PS_SOLID, 6, {}},
        {true, true, 1, geometric | PS_USERSTYLE, 6, {18, 18}},
        {true, true, 6, geometric | PS_USERSTYLE, 6, {144, 72}},
    };
    for (const PenCase& c : cases) {
        Plot plot;
        plot.windowsNT = c.nt;
        // Only pens printed on NT take this width. Their dashes are scaled by 3 * 6 = 18, so {8,
        // 4} becomes {144, 72}; the other rows stay at width 1.
        plot.penWidth = 6;  // 600 dpi
        if (c.printing) plot.style |= Plot::kPrinting;
        Pen pen = plot.MakePen(Rgb(1, 2, 3), c.dash);
        SCOPED_TRACE(testing::Message() << "nt " << c.nt << " printing " << c.printing << " dash " << c.dash);
        EXPECT_EQ(pen.style, c.style);
        EXPECT_EQ(pen.width, c.width);
        EXPECT_EQ(pen.dashes, c.dashes);
        EXPECT_EQ(pen.color, Rgb(1, 2, 3));
    }
}

TEST(PlotPens, PrintedDashesAreThreePenWidthsPerScreenPixel) {
    // A horizontal dashed line at 600 dpi: dash 4 is 4 on, 2 off on the
    // screen, 72 on and 36 off pixels printed.
    gfx::Raster raster(400, 20);
    gfx::RasterDc dc(raster, plot_test::CapsAt(600));
    Plot plot;
    // Layout() has to come before MakePen(): it is the call that shows the plot its device, and
    // the pen width for 600 dpi comes from there.
    plot.Layout(dc, {0, 0, 400, 20});
    plot.style |= Plot::kPrinting;
    dc.SelectObject(plot.MakePen(0, 4));
    dc.MoveTo(0, 10);
    dc.LineTo(400, 10);
    auto black = [&](int x) { return gfx::PlainColor(raster.ColorAt(x, 10)) == 0; };
    // One period is 72 + 36 = 108 pixels: 0 to 71 are black, 72 to 107 are gap, and 108 starts the
    // next dash. The checks sit on both sides of these limits.
    EXPECT_TRUE(black(0));
    EXPECT_TRUE(black(71));
    EXPECT_FALSE(black(72));
    EXPECT_FALSE(black(107));
    EXPECT_TRUE(black(108));
    // Column 50 lies inside the first dash, so only the pen's width decides: row 7 is its top row
    // and row 6 is already paper.
    EXPECT_EQ(gfx::PlainColor(raster.ColorAt(50, 10 - 3)), 0u);  // 6 pixels wide
    EXPECT_NE(gfx::PlainColor(raster.ColorAt(50, 10 - 4)), 0u);
}

}  // namespace
