// The readout of a graph page: the crosshair drawn and erased pixel for
// pixel, the values on each axis and their strip text, FFT mode's
// frequency and period, "?" for an axis without a scale, and the
// initial-conditions click of a phase plane.
#include "tests/desktop/windows/graph_interaction_fixture.h"

#include <fstream>
#include <iterator>

#include "desktop/document/common/format_number.h"
#include "desktop/document/document_services.h"

namespace graph_page_test {
namespace {

// Drives a graph page with mouse input and compares its Readout with values the tests work out
// separately from the scales and the plot rectangle. A typical test sets variables and scales,
// switches the readout on, then clicks or drags; the page turns the pixel into readoutPoint and
// the row texts, and the test checks both. XAt and YAt are the second calculation, so they have to
// agree with the plot's own mapping at both edges. InitialConditionsTest swaps in a window on
// another model and checks that a click there writes initial values and posts a run command.
class GraphReadoutTest : public GraphInteractionTest {
protected:
    void Entries(std::initializer_list<std::pair<const char*, bool>> rightAxis) {
        std::vector<YVarID> list;
        for (auto [name, right] : rightAxis) list.emplace_back(std::make_unique<SymID>(Sym(name)), true, right);
        page->SetYVars(std::move(list));
        page->Update(COutputView::kUpdateData);
    }
    // The value of a pixel on an axis, as the plot maps it.
    double XAt(int px) {
        const ScaleSpec& s = Axis(Plot::kX).scale;
        // The right edge of the rectangle is exclusive, so the divisor is the width less one: with
        // left 0, right 401 and a scale from 0 to 4, pixel 100 gives 1 and the last pixel, 400,
        // gives exactly 4.
        return s.min + (px - PlotRect().left) * (s.max - s.min) / (PlotRect().right - PlotRect().left - 1);
    }
    double YAt(int axis, int py) {
        const ScaleSpec& s = Axis(axis).scale;
        const gfx::Rect& r = PlotRect();
        // Negative, because pixel rows grow downward while values grow upward. With top 0, bottom
        // 101 and a scale from 0 to 1 it is -0.01 per row, so row 40 gives 0.6 and the last row,
        // 100, gives 0.
        const double units = (s.max - s.min) / (r.top - r.bottom + 1);
        return s.max + (py - r.top) * units;
    }
    void Click(ui::Point p) {
        Down(p);
        Up(p);
    }
    // Narrows to float before formatting, since the readout's values are expected at float
    // precision and a double could round to a different last digit.
    static std::string Digits4(double v) { return FormatNumber(static_cast<float>(v), 4); }
};

TEST_F(GraphReadoutTest, WithOnlyRightAxisVariablesTheValueIsInRightAxisUnits) {
    Entries({{"x", true}});
    // The two y scales differ by a factor of two, so a value read on the wrong axis cannot pass: a
    // row that means 0.9 on the left axis means 1.8 on the right one.
    Scales({4, 0, 4}, {5, 0, 1}, ScaleSpec{4, 0, 2});
    page->ToggleReadout();
    const ui::Point p{PlotRect().left + 100, PlotRect().top + 40};
    Click(p);
    Readout& r = page->GetReadout();
    EXPECT_EQ(r.GetYAxisUsed(), Readout::kRightYAxis);
    EXPECT_FLOAT_EQ(page->readoutPoint.y, static_cast<float>(YAt(Plot::kRightY, p.y)));
    EXPECT_FLOAT_EQ(page->readoutPoint.x, static_cast<float>(XAt(p.x)));
    EXPECT_EQ(r.Label(Readout::kRightRow), "x = ");
    EXPECT_EQ(r.Value(Readout::kRightRow), Digits4(YAt(Plot::kRightY, p.y)));
    EXPECT_EQ(r.Label(Readout::kXRow), "TIME = ");
    EXPECT_EQ(r.Value(Readout::kXRow), Digits4(XAt(p.x)));
    // Rows with nothing to show have empty labels: no variable uses the left axis, and a period
    // belongs to FFT mode.
    EXPECT_EQ(r.Label(Readout::kLeftRow), "");
    EXPECT_EQ(r.Label(Readout::kPeriodRow), "");
}

TEST_F(GraphReadoutTest, WithBothAxesTheRightValueIsReadAtTheSameHeight) {
    Entries({{"x", false}, {"y", true}});
    Scales({4, 0, 4}, {5, 0, 1}, ScaleSpec{4, 0, 2});
    page->ToggleReadout();
    const ui::Point p{PlotRect().left + 60, PlotRect().top + 70};
    Click(p);
    Readout& r = page->GetReadout();
    EXPECT_EQ(r.GetYAxisUsed(), Readout::kLeftYAxis);
    EXPECT_EQ(r.Value(Readout::kLeftRow), Digits4(YAt(Plot::kLeftY, p.y)));
    // With both axes in use the point's y is in left-axis units. The right value is a second
    // reading of the same pixel row, expected here from the double without the narrowing that
    // Digits4 does.
    EXPECT_EQ(r.Value(Readout::kRightRow), FormatNumber(YAt(Plot::kRightY, p.y), 4));
    EXPECT_EQ(r.Label(Readout::kLeftRow), "x = ");
    EXPECT_EQ(r.Label(Readout::kRightRow), "y = ");
    // The columns follow each other, the values' widths only grow.
    EXPECT_GT(r.ValueX(Readout::kLeftRow), r.ValueX(Readout::kXRow) + r.ValueWidth(Readout::kXRow));
    const int width = r.ValueWidth(Readout::kLeftRow);
    Down(p);
    // The last row inside the plot, where the left scale reaches its minimum of 0. The text "0" is
    // shorter than the one before, so a width measured afresh would shrink; the stored width has
    // to stay.
    Move({p.x, PlotRect().bottom - 1});
    Up({p.x, PlotRect().bottom - 1});
    EXPECT_EQ(r.Value(Readout::kLeftRow), "0");
    EXPECT_EQ(r.ValueWidth(Readout::kLeftRow), width);
}

TEST_F(GraphReadoutTest, FFTModeShowsTheFrequencyAndItsPeriod) {
    page->ToggleFFT();
    Scales({4, 0, 4}, {5, 0, 1});
    page->ToggleReadout();
    const ui::Point p{PlotRect().left + 200, PlotRect().top + 10};
    Click(p);
    Readout& r = page->GetReadout();
    EXPECT_EQ(r.Label(Readout::kXRow), "Freq = ");
    EXPECT_EQ(r.Label(Readout::kPeriodRow), "Period = ");
    EXPECT_EQ(r.Value(Readout::kXRow), Digits4(XAt(p.x)));
    // The period is the reciprocal of the frequency already narrowed to float, so the division
    // here starts from the same rounded number: 0.5 would give 2.
    EXPECT_EQ(r.Value(Readout::kPeriodRow), FormatNumber(1.0 / static_cast<float>(XAt(p.x)), 4));
    Click({PlotRect().left, p.y});  // a frequency of 0
    EXPECT_EQ(r.Value(Readout::kXRow), "0");
    // The quotient is infinity in IEEE arithmetic, and the row is expected to show whatever
    // FormatNumber writes for it, not the "?" of a missing scale.
    EXPECT_EQ(r.Value(Readout::kPeriodRow), FormatNumber(1.0 / 0.0, 4));
}

TEST_F(GraphReadoutTest, AnAxisWithoutAScaleReadsAsAQuestionMark) {
    Entries({{"k", false}});  // not stored: no curve, no scale
    // Sets the x scale alone, as Scales would give the left axis one too. The layout and repaint
    // that follow make the page take up a scale written directly into the plot.
    Axis(Plot::kX).SetScale({4, 0, 4});
    page->Update(COutputView::kUpdateLayout);
    page->UpdateWindow();
    page->ToggleReadout();
    Click(Middle());
    Readout& r = page->GetReadout();
    EXPECT_EQ(r.Value(Readout::kLeftRow), "?");
    EXPECT_EQ(r.Value(Readout::kXRow), Digits4(XAt(Middle().x)));
    // The point needs both coordinates to have a pixel, so one axis without a scale is enough to
    // make the mapping fail.
    EXPECT_FALSE(r.ValueToPixel());
}

TEST_F(GraphReadoutTest, TheCrosshairErasesPixelForPixelAndFollowsItsValues) {
    Scales({4, 0, 4}, {5, 0, 1});
    // A copy of the pixels, taken before the readout is switched on, as the reference for the
    // comparison after it is switched off.
    const gfx::Raster before = page->Surface().Pixels();
    page->ToggleReadout();  // the point (0, 0) maps to the corner
    Readout& r = page->GetReadout();
    EXPECT_TRUE(r.IsVisible());
    EXPECT_TRUE(ui::IsCursorVisible());
    const ui::Point a{PlotRect().left + 100, PlotRect().top + 50};
    Down(a);
    EXPECT_FALSE(ui::IsCursorVisible());
    // The crosshair moves while the button is down. A trace left at the first position would show
    // up in the final comparison as well.
    Move({a.x + 30, a.y + 20});
    Up({a.x + 30, a.y + 20});
    EXPECT_TRUE(ui::IsCursorVisible());
    EXPECT_EQ(r.PixelPoint().x, a.x + 30);
    // Proves that the crosshair really changed the surface; otherwise the equality after switching
    // it off would hold without any erasing.
    EXPECT_FALSE(SamePixels(before, page->Surface().Pixels()));
    page->ToggleReadout();
    EXPECT_FALSE(r.IsVisible());
    EXPECT_TRUE(SamePixels(before, page->Surface().Pixels()));

    // A zoom moves the point's pixel; its values stay.
    page->ToggleReadout();
    const COutputView::Point values = page->readoutPoint;
    Axis(Plot::kX).SetScale({4, 0, 8});
    page->Update(COutputView::kUpdateLayout);
    page->UpdateWindow();
    EXPECT_TRUE(r.IsVisible());
    EXPECT_EQ(page->readoutPoint.x, values.x);
    // Doubling the x range halves the distance from the left edge: 130 pixels at 0 to 4 become 65
    // at 0 to 8. The tolerance of one pixel allows for rounding.
    EXPECT_NEAR(r.PixelPoint().x, PlotRect().left + (a.x + 30 - PlotRect().left) / 2.0, 1.0);
}

TEST_F(GraphReadoutTest, TheStripShowsTheReadoutText) {
    Scales({4, 0, 4}, {5, 0, 1});
    page->ToggleReadout();
    Click(Middle());
    EXPECT_TRUE(page->GetReadout().IsTextLaidOut());
    const gfx::Raster& strip = Frame()->tab.StripSurface().Pixels();
    ASSERT_GT(strip.Width(), 0);
    int dark = 0;
    // Pixels take three bytes each, and the first byte stands in for the brightness. Each
    // comparison adds 1 or 0 to the count.
    for (int32_t y = 0; y < strip.Height(); ++y)
        for (int32_t x = 0; x < strip.Width(); ++x) dark += strip.Row(y)[3 * x] < 64;
    EXPECT_GT(dark, 20);  // the labels and values drawn
}

TEST_F(GraphPageTest, APageNotLaidOutMapsNothingAndShowsNoCrosshair) {
    COutputView page;  // no window: an empty plot rectangle
    // Both axes get scales and both variables are set, so a failed mapping cannot be put down to a
    // missing scale.
    page.GetPlot().axes[Plot::kX].SetScale({4, 0, 4});
    page.GetPlot().axes[Plot::kLeftY].SetScale({5, 0, 1});
    page.xVar.reset(std::make_unique<IdxID>());
    page.yVars.emplace_back(std::make_unique<IdxID>(), true, false);
    page.ToggleReadout();
    Readout& r = page.GetReadout();
    EXPECT_FALSE(r.IsVisible());
    EXPECT_FALSE(r.ValueToPixel());
    EXPECT_EQ(r.AxisSymbol(0), nullptr);
    EXPECT_FALSE(r.SetInitialConditions(false));
}

// A phase plane of the predator-prey example: Prey against Predator.
class InitialConditionsTest : public GraphReadoutTest {
protected:
    void SetUp() override {
        GraphReadoutTest::SetUp();
        std::ifstream in(QUORVEL_SOURCE_DIR "/examples/predator-prey.qvl");
        ASSERT_TRUE(in);
        doc->equations->text.assign(std::istreambuf_iterator<char>(in), {});
        ASSERT_TRUE(doc->Compile(true));
        // The base fixture's window is replaced by one created after the example model is
        // compiled. The page pointer has to be moved to the new window before the helpers below
        // use it.
        Frame()->DestroyWindow();
        COutputFrame* frame = COutputFrame::Create(doc, {}, false);
        ASSERT_NE(frame, nullptr);
        page = frame->tab.GetPage(0);
        frame->MoveWindow({0, 0, 800, 600});
        page->xVar.reset(std::make_unique<SymID>(Sym("Prey")));
        Entries({{"Predator", false}});
        Scales({5, 0, 50}, {4, 0, 40});
        page->ToggleInitialConditions();
        // Empties the queue last, so that a run command found later comes from the test's own
        // click and not from this preparation.
        ui::MessageLoop::Main().Reset();
    }
    // Takes messages off the queue until it meets a run command addressed to the main window, so a
    // second call does not see the same command again. Returns false once the queue is empty.
    bool RunPosted() {
        ui::Message m;
        while (ui::MessageLoop::Main().Peek(m, true))
            if (m.id == ui::kMsgCommand && uint32_t(m.wParam) == ID_MODEL_RUN && m.window == main->GetSafeHwnd())
                return true;
        return false;
    }
    double Init(const char* name) { return Sym(name)->param(); }
};

TEST_F(InitialConditionsTest, AClickSetsBothInitialValuesAndRuns) {
    ASSERT_TRUE(page->IsInitialConditionsMode());
    ASSERT_TRUE(page->GetReadout().SetInitialConditions(false));
    const ui::Point p{PlotRect().left + 123, PlotRect().top + 77};
    Click(p);
    // Exact equality works because the expected value goes through float as well: 0.1 as a float
    // widens to about 0.1000000015, which differs from the double 0.1.
    EXPECT_EQ(Init("Prey"), double(static_cast<float>(XAt(p.x))));
    EXPECT_EQ(Init("Predator"), double(static_cast<float>(YAt(Plot::kLeftY, p.y))));
    EXPECT_TRUE(RunPosted());
}

TEST_F(InitialConditionsTest, NothingHappensWhileBusyInFFTModeLockedOrOffAPhasePlane) {
    const ui::Point p{PlotRect().left + 123, PlotRect().top + 77};
    struct Busy : RunServices {
        bool WorkerBusy() const override { return true; }
    } busy;
    InstallRunServices(&busy);
    Click(p);
    // Uninstalls the stub right after the click, because it is a local object and the later steps
    // must be refused for their own reasons.
    InstallRunServices(nullptr);
    EXPECT_EQ(Init("Prey"), 10.0);
    EXPECT_FALSE(RunPosted());

    Frame()->locked = true;
    EXPECT_FALSE(page->GetReadout().SetInitialConditions(true));
    // Each condition is undone before the next is tried, so each refusal has a single cause.
    Frame()->locked = false;
    page->ToggleFFT();
    EXPECT_FALSE(page->GetReadout().SetInitialConditions(true));
    page->ToggleFFT();
    ui::ToolBarEx& bar = Frame()->tab.GetGraphBar();
    EXPECT_TRUE(bar.IsButtonEnabled(ID_PAGE_INITIAL_CONDITIONS));
    // With TIME on the x axis the page is no longer a phase plane. The initial values checked
    // afterwards are still the model's 10 and 5, so none of the refused calls wrote anything.
    page->xVar.reset(std::make_unique<SymID>(Sym("TIME")));
    page->Update(COutputView::kUpdateData);
    EXPECT_FALSE(page->GetReadout().SetInitialConditions(true));
    EXPECT_EQ(Init("Prey"), 10.0);
    EXPECT_EQ(Init("Predator"), 5.0);
    // Off a phase plane the next layout switches the mode off.
    page->UpdateWindow();
    EXPECT_FALSE(page->IsInitialConditionsMode());
    EXPECT_FALSE(bar.IsButtonEnabled(ID_PAGE_INITIAL_CONDITIONS));
}

}  // namespace
}  // namespace graph_page_test
