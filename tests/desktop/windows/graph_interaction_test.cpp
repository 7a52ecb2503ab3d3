// A graph page and the mouse: the zoom drag and its rubber band, Escape,
// Zoom Out, Ctrl-click automatic scaling, the double-clicks, the plot
// area's cursors, and the capture's confinement and cursor visibility.
#include "tests/desktop/windows/graph_interaction_fixture.h"
#include "tests/support/platform/scripted_dialogs.h"

namespace graph_page_test {
namespace {

// A press captures the mouse and confines it to the plot area at once, but a zoom starts only when
// the pointer goes beyond the system's drag distance.
TEST_F(GraphInteractionTest, AClickWithinTheDragDistanceDoesNotZoom) {
    Scales({4, 0, 4}, {5, 0, 1});
    const ui::Point a = Middle();
    Down(a);
    EXPECT_TRUE(page->IsMouseCaptured());
    EXPECT_EQ(ui::Window::GetCapture(), page);
    ui::Rect clip;
    EXPECT_TRUE(ui::GetClipCursor(&clip));
    // The confinement is as wide as the plot area, so a drag cannot leave the scales it is
    // measured against.
    EXPECT_EQ(clip.Width(), PlotRect().right - PlotRect().left);
    const int cx = ui::GetSystemMetrics(ui::kSmCxDrag), cy = ui::GetSystemMetrics(ui::kSmCyDrag);
    // Moves by exactly the drag distance both ways, the largest move that still counts as a click.
    // The cursor stays visible because no rubber band is drawn yet.
    Move({a.x + cx, a.y - cy});
    EXPECT_FALSE(page->IsDragging());
    EXPECT_TRUE(ui::IsCursorVisible());
    Up({a.x + cx, a.y - cy});
    // Releasing the button has to undo all that the press did, even though nothing was zoomed.
    EXPECT_FALSE(page->IsMouseCaptured());
    EXPECT_EQ(ui::Window::GetCapture(), nullptr);
    EXPECT_FALSE(ui::GetClipCursor());
    EXPECT_FALSE(page->CanZoomOut());
    EXPECT_TRUE(SameScale(Axis(Plot::kX).scale, {4, 0, 4}));
}

// The same drag is made twice. With Ctrl the axes take exactly the limits under the pointer;
// without it they are widened to round numbers.
TEST_F(GraphInteractionTest, ADragZoomsEveryAxisToRoundOrWithCtrlToExactLimits) {
    Scales({4, 0, 4}, {5, 0, 1}, ScaleSpec{4, 0, 2});
    const gfx::Rect p = PlotRect();
    const ui::Point a{p.left + 20, p.bottom - 30}, b{p.right - 40, p.top + 25};
    // Computes the limits from the scale in force now, so it has to run before the drag. For a
    // scale of 0 to 4 over pixels 0 to 400, one pixel is 0.01, and a drag from 20 to 360 gives 0 +
    // 20 * 0.01 = 0.2 and 4 - 40 * 0.01 = 3.6.
    const auto expected = [&](int axis, int p0, int p1, int from, int to) {
        const ScaleSpec s = Axis(axis).scale;
        const double u = (s.max - s.min) / (p1 - p0);
        return ScaleSpec{s.divisions, s.min + (from - p0) * u, s.max + (to - p1) * u};
    };
    // The right edge of the rectangle lies outside it, so the maximum belongs to pixel right - 1.
    const ScaleSpec x = expected(Plot::kX, p.left, p.right - 1, a.x, b.x);
    // Screen coordinates grow downwards, so the minimum is at bottom - 1 and the maximum at top.
    // The value per pixel is then negative and the same formula holds.
    const ScaleSpec left = expected(Plot::kLeftY, p.bottom - 1, p.top, a.y, b.y);
    const ScaleSpec right = expected(Plot::kRightY, p.bottom - 1, p.top, a.y, b.y);

    Drag(a, b, ui::kMkControl);
    for (auto [axis, want] : {std::pair{Plot::kX, x}, {Plot::kLeftY, left}, {Plot::kRightY, right}}) {
        SCOPED_TRACE(axis);
        EXPECT_FALSE(Axis(axis).automatic);
        EXPECT_EQ(Axis(axis).scale.divisions, want.divisions);
        EXPECT_NEAR(Axis(axis).scale.min, want.min, 1e-12);
        EXPECT_NEAR(Axis(axis).scale.max, want.max, 1e-12);
    }
    EXPECT_TRUE(page->CanZoomOut());
    EXPECT_TRUE(doc->IsModified());

    // Puts the first scales back, without which the limits computed above would not apply to the
    // second drag.
    page->ZoomOut(false);
    Drag(a, b);
    for (auto [axis, want] : {std::pair{Plot::kX, x}, {Plot::kLeftY, left}, {Plot::kRightY, right}}) {
        SCOPED_TRACE(axis);
        const ScaleSpec& s = Axis(axis).scale;
        EXPECT_GT(s.divisions, 0);
        EXPECT_LE(s.min, want.min);
        EXPECT_GE(s.max, want.max);
        // Each limit alone may stay where it is if it is round already, so the check is that they
        // have not both stayed.
        EXPECT_FALSE(s.min == want.min && s.max == want.max);  // widened to round numbers
        // The minimum must be a multiple of the tick step; remainder gives the distance to the
        // nearest multiple, so a small error on either side passes.
        const double step = (s.max - s.min) / s.divisions;
        EXPECT_NEAR(std::remainder(s.min, step), 0.0, 1e-9);
    }
}

// On a logarithmic axis equal distances are equal factors, so a drag is turned into limits through
// powers and not by proportion.
TEST_F(GraphInteractionTest, ALogarithmicAxisZoomsToGeometricLimits) {
    Axis(Plot::kLeftY).logarithmic = true;
    Scales({4, 0, 4}, {1, 1, 10});
    const gfx::Rect p = PlotRect();
    const int p0 = p.bottom - 1, p1 = p.top;
    // A quarter and three quarters of the way up the axis. The division drops fractions of a
    // pixel, so the exact checks use the pixels obtained and only the rounded ones allow 0.05.
    const int a = p0 + (p1 - p0) / 4, b = p0 + 3 * (p1 - p0) / 4;
    Drag({p.left + 10, a}, {p.right - 10, b}, ui::kMkControl);
    const ScaleSpec& s = Axis(Plot::kLeftY).scale;
    EXPECT_NEAR(s.min, std::pow(10.0, double(a - p0) / (p1 - p0)), 1e-9);
    EXPECT_NEAR(s.max, std::pow(10.0, double(b - p0) / (p1 - p0)), 1e-9);
    EXPECT_NEAR(s.min, 1.78, 0.05);  // 10^0.25, not the arithmetic 3.25
    EXPECT_NEAR(s.max, 5.62, 0.05);
}

// Covers two cases in which a zoom leaves something alone: a rectangle without height, and an axis
// that has no scale to take part.
TEST_F(GraphInteractionTest, AnAxisWithoutAScaleStaysAndAnEmptyRectangleChangesNothing) {
    Scales({4, 0, 4}, {5, 0, 1});
    ASSERT_EQ(Axis(Plot::kRightY).GetScale().divisions, 0);  // nothing on the right axis
    const gfx::Rect p = PlotRect();
    // The rectangle is 60 pixels wide, yet the X axis must not be zoomed either: an empty side
    // cancels the whole zoom and adds no level.
    Drag({p.left + 30, p.top + 30}, {p.left + 90, p.top + 30});  // no height
    EXPECT_FALSE(page->CanZoomOut());
    EXPECT_TRUE(SameScale(Axis(Plot::kX).scale, {4, 0, 4}));
    EXPECT_TRUE(SameScale(Axis(Plot::kLeftY).scale, {5, 0, 1}));

    Drag({p.left + 30, p.top + 30}, {p.left + 90, p.top + 90}, ui::kMkControl);
    EXPECT_TRUE(page->CanZoomOut());
    // The right axis has no divisions, so it stays automatic while the X axis changes.
    EXPECT_TRUE(Axis(Plot::kRightY).automatic);
    EXPECT_FALSE(SameScale(Axis(Plot::kX).scale, {4, 0, 4}));
}

// Cancelling must restore the screen to the pixel, so the surface is copied before the press and
// compared during the drag and after Escape.
TEST_F(GraphInteractionTest, EscapeDuringADragLeavesThePixelsAndTheScales) {
    Scales({4, 0, 4}, {5, 0, 1});
    const gfx::Raster before = page->Surface().Pixels();
    const gfx::Rect p = PlotRect();
    Down({p.left + 10, p.top + 10});
    Move({p.left + 50, p.top + 60});
    // A second move makes the rubber band change its shape, so the first one has to be removed as
    // well when the drag ends.
    Move({p.left + 80, p.top + 40});
    EXPECT_TRUE(page->IsDragging());
    EXPECT_FALSE(ui::IsCursorVisible());
    EXPECT_FALSE(SamePixels(before, page->Surface().Pixels()));  // the rubber band shows
    page->SendMessage(ui::kMsgKeyDown, ui::kKeyEscape, 0);
    EXPECT_FALSE(page->IsMouseCaptured());
    EXPECT_TRUE(ui::IsCursorVisible());
    EXPECT_FALSE(ui::GetClipCursor());
    EXPECT_TRUE(SamePixels(before, page->Surface().Pixels()));
    // The button is still down when Escape ends the drag. Its release arrives later and must not
    // be taken as the end of a zoom.
    Up({p.left + 80, p.top + 40});
    EXPECT_FALSE(page->CanZoomOut());
    EXPECT_TRUE(SameScale(Axis(Plot::kX).scale, {4, 0, 4}));
}

// Each zoom pushes the scales in force before it. One step back restores the newest entry and
// removes it; going back all the way ends at the scales the test began with.
TEST_F(GraphInteractionTest, ZoomOutPopsOneLevelOrWithCtrlAllOfThem) {
    Scales({4, 0, 4}, {5, 0, 1});
    const gfx::Rect p = PlotRect();
    for (int i = 0; i < 3; ++i) Drag({p.left + 10, p.top + 10}, {p.right - 20, p.bottom - 20}, ui::kMkControl);
    ASSERT_EQ(page->GetZoomStack(page->PresentMode()).size(), 3u);
    // Entry 0 holds the first scales and entry 2 those before the third drag, which a single Zoom
    // Out must bring back. It is copied because the entry is gone afterwards.
    const ScaleSpec second = page->GetZoomStack(page->PresentMode())[2].scale[Plot::kX];
    page->ZoomOut(false);
    EXPECT_EQ(page->GetZoomStack(page->PresentMode()).size(), 2u);
    EXPECT_TRUE(SameScale(Axis(Plot::kX).scale, second));
    page->ZoomOut(true);
    EXPECT_FALSE(page->CanZoomOut());
    EXPECT_TRUE(SameScale(Axis(Plot::kX).scale, {4, 0, 4}));

    // The graph bar's Zoom Out button, enabled while there is a level.
    ui::ToolBarEx& bar = Frame()->tab.GetGraphBar();
    EXPECT_FALSE(bar.IsButtonEnabled(ID_PAGE_ZOOM_OUT));
    for (int i = 0; i < 3; ++i) Drag({p.left + 10, p.top + 10}, {p.right - 20, p.bottom - 20}, ui::kMkControl);
    EXPECT_TRUE(bar.IsButtonEnabled(ID_PAGE_ZOOM_OUT));
    bar.ClickButton(ID_PAGE_ZOOM_OUT);
    EXPECT_EQ(page->GetZoomStack(page->PresentMode()).size(), 2u);
    // Ctrl held on the button has the effect of ZoomOut(true), and with no level left the button
    // is disabled.
    bar.ClickButton(ID_PAGE_ZOOM_OUT, ui::kMkControl);
    EXPECT_FALSE(page->CanZoomOut());
    EXPECT_FALSE(bar.IsButtonEnabled(ID_PAGE_ZOOM_OUT));
    EXPECT_TRUE(SameScale(Axis(Plot::kX).scale, {4, 0, 4}));
}

// The left margin has two strips: the axis label between the outer and the inner rectangle, and
// the tick labels between the inner rectangle and the plot. Only a Ctrl-click on the second resets
// the scales.
TEST_F(GraphInteractionTest, CtrlClickOnTheTickLabelsMakesEveryAxisAutomatic) {
    Scales({4, 0, 4}, {5, 0, 1});
    // The type needs the leading colons, because the plain name finds the function that SetUp
    // calls. Plot::kX works without them, since lookup before a double colon passes over
    // functions.
    const ::Plot& plot = page->GetPlot();
    const int y = (plot.plotRect.top + plot.plotRect.bottom) / 2;
    ASSERT_LT(plot.outerRect.left, plot.innerRect.left);  // the left axis has a label
    Down({plot.outerRect.left + 1, y}, ui::kMkControl);  // on the axis label
    EXPECT_FALSE(Axis(Plot::kX).automatic);
    EXPECT_FALSE(doc->IsModified());
    Down({plot.innerRect.left + 1, y});  // no Ctrl
    EXPECT_FALSE(Axis(Plot::kX).automatic);
    Down({plot.innerRect.left + 1, y}, ui::kMkControl);
    // The click is on the left axis, but each axis is reset, including those away from the click.
    for (int axis = 0; axis < Plot::kAxisCount; ++axis) EXPECT_TRUE(Axis(axis).automatic);
    // A click outside the plot area starts no drag, so nothing may stay captured.
    EXPECT_FALSE(page->IsMouseCaptured());
    EXPECT_TRUE(doc->IsModified());
}

// The place clicked chooses the page of the settings: 0 for the scale, 1 for the label. Going back
// to the scale at the end shows that the page follows the last click and does not merely start at
// 0.
TEST_F(GraphInteractionTest, DoubleClicksOpenTheAxisSettingsOnScalesOrLabels) {
    Scales({4, 0, 4}, {5, 0, 1});
    const ::Plot& plot = page->GetPlot();
    const int y = (plot.plotRect.top + plot.plotRect.bottom) / 2;
    DoubleClick({plot.innerRect.left + 1, y});
    EXPECT_EQ(COutputView::AxisSettingsPage(), 0);
    DoubleClick({plot.outerRect.left + 1, y});
    EXPECT_EQ(COutputView::AxisSettingsPage(), 1);
    DoubleClick({plot.innerRect.left + 1, y});
    EXPECT_EQ(COutputView::AxisSettingsPage(), 0);
}

TEST_F(GraphInteractionTest, ADoubleClickOnThePlotOpensChooseVariables) {
    Scales({4, 0, 4}, {5, 0, 1});
    test_support::ScriptedDialogs dialogs;
    // The dialog and its answer are arranged before the double-click that opens it; cancelling
    // must leave the document unmodified.
    dialogs.Expect(IDD_CHOOSE_VARIABLES, [](ui::Dialog& dialog) { dialog.PressButton(IDCANCEL); });
    DoubleClick(Middle());
    EXPECT_EQ(dialogs.Shown(), (std::vector<uint32_t>{IDD_CHOOSE_VARIABLES}));
    EXPECT_FALSE(doc->IsModified());
}

// The cursor depends on the page's mode as well as on the place: zoom in the plain graph, readout
// for reading values or picking initial conditions, and the arrow outside the plot area or in
// table mode.
TEST_F(GraphInteractionTest, ThePlotAreaHasTheZoomOrTheReadoutCursor) {
    Scales({4, 0, 4}, {5, 0, 1});
    const auto cursorAt = [this](ui::Point p) {
        // The pointer is really moved, in screen coordinates, because the message carries no
        // position. The result 1 says that the page has set the cursor itself.
        ui::SetCursorPos(page->ClientToScreen(p));
        EXPECT_EQ(page->SendMessage(ui::kMsgSetCursor, page->GetSafeHwnd(),
                                    ui::PackSetCursor(ui::kHtClient, ui::kMsgMouseMove)),
                  1);
        return ui::GetCursor();
    };
    const ui::Point inside = Middle(), outside{1, 1};
    EXPECT_EQ(cursorAt(inside), ui::LoadCursor(164));
    EXPECT_EQ(cursorAt(outside), ui::LoadStandardCursor(ui::kIdcArrow));
    page->ToggleReadout();
    EXPECT_EQ(cursorAt(inside), ui::LoadCursor(148));
    // Each mode is switched off before the next is tried, so that every check sees one mode alone.
    page->ToggleReadout();
    page->ToggleInitialConditions();
    EXPECT_EQ(cursorAt(inside), ui::LoadCursor(148));
    page->ToggleInitialConditions();
    page->ToggleTable();
    EXPECT_EQ(cursorAt(inside), ui::LoadStandardCursor(ui::kIdcArrow));
}

// A window can go away while the button is still down. The capture, the hidden cursor and the
// confinement belong to the whole process and must not remain.
TEST_F(GraphInteractionTest, DestroyingThePageDuringADragReleasesTheCursor) {
    Scales({4, 0, 4}, {5, 0, 1});
    const gfx::Rect p = PlotRect();
    Down({p.left + 10, p.top + 10});
    Move({p.left + 50, p.top + 60});
    ASSERT_FALSE(ui::IsCursorVisible());
    Frame()->DestroyWindow();
    // The page went with its frame, so the pointer is cleared; the checks below and the fixture's
    // own TearDown code do without it.
    page = nullptr;
    EXPECT_EQ(ui::Window::GetCapture(), nullptr);
    EXPECT_TRUE(ui::IsCursorVisible());
    EXPECT_FALSE(ui::GetClipCursor());
}

}  // namespace
}  // namespace graph_page_test
