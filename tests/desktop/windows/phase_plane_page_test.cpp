// A phase plane of a predator-prey run made by the worker: the page's
// nullcline mode draws both nullclines where the flows vanish, and the
// oscilloscope mode cuts only the values curve into sweeps while the
// nullclines stay whole.
#include "tests/desktop/windows/worker_page_fixture.h"

#include <cmath>

namespace graph_page_test {
namespace {

// prey' = 0 on pred = 2, pred' = 0 on prey = 1.5; the trigger is on while
// the prey are above 1.5, so every cycle starts one sweep.
constexpr char kPredatorPrey[] =
    "INIT prey = 1\nINIT pred = 1\n"
    "prey' = prey * (1 - pred / 2)\npred' = pred * (prey - 1.5)\n"
    "trigger = prey > 1.5\nSTOPTIME = 40\nDT = 0.01\n";

class PhasePlanePageThreads : public WorkerPageTest {
protected:
    // The run's page plotting pred against prey.
    COutputView* RunPhasePlane() {
        COutputView* page = RunInWorker(kPredatorPrey, "pred");
        if (page) page->xVar.reset(std::make_unique<SymID>(Sym("prey")));
        return page;
    }
    static const PlotCurve* Curve(const COutputView& page, const std::string& name) {
        for (const PlotCurve& c : page.GetPlot().curves)
            if (c.legendName == name) return &c;
        return nullptr;
    }
    // The pixel column of x and the row of y on the page's axes.
    static int Column(const COutputView& page, double x) {
        const ::Plot& plot = page.GetPlot();
        const ScaleSpec& s = plot.axes[::Plot::kX].scale;
        const gfx::Rect& r = plot.plotRect;
        return round_int(r.left + (x - s.min) * (r.right - 1 - r.left) / (s.max - s.min));
    }
    static int Row(const COutputView& page, double y) {
        const ::Plot& plot = page.GetPlot();
        const ScaleSpec& s = plot.axes[::Plot::kLeftY].scale;
        const gfx::Rect& r = plot.plotRect;
        return round_int(r.bottom - 1 - (y - s.min) * (r.bottom - 1 - r.top) / (s.max - s.min));
    }
    // The columns a to b - 1 (a line leaves out its last pixel) that show
    // the colour within a pixel of row y; and the rows a to b - 1 of column x.
    static int ColumnsNear(const COutputView& page, int y, int a, int b, gfx::Color colour) {
        const gfx::Raster& pixels = page.Surface().Pixels();
        int n = 0;
        for (int x = a; x < b; ++x)
            n += pixels.ColorAt(x, y - 1) == colour || pixels.ColorAt(x, y) == colour || pixels.ColorAt(x, y + 1) == colour;
        return n;
    }
    static int RowsNear(const COutputView& page, int x, int a, int b, gfx::Color colour) {
        const gfx::Raster& pixels = page.Surface().Pixels();
        int n = 0;
        for (int y = a; y < b; ++y)
            n += pixels.ColorAt(x - 1, y) == colour || pixels.ColorAt(x, y) == colour || pixels.ColorAt(x + 1, y) == colour;
        return n;
    }
    static int InRow(const COutputView& page, int y, int a, int b, gfx::Color colour) {
        int n = 0;
        for (int x = a; x <= b; ++x) n += page.Surface().Pixels().ColorAt(x, y) == colour;
        return n;
    }
    static double Min(const XYDataset& d, bool x) {
        double m = INFINITY;
        for (int i = 0; i < d.count(); ++i) m = std::min(m, x ? d.x(i) : d.y(i));
        return m;
    }
    static double Max(const XYDataset& d, bool x) {
        double m = -INFINITY;
        for (int i = 0; i < d.count(); ++i) m = std::max(m, x ? d.x(i) : d.y(i));
        return m;
    }

    static constexpr gfx::Color kRed = gfx::Rgb(192, 0, 0);
    static constexpr gfx::Color kGreen = gfx::Rgb(0, 160, 0);
};

TEST_F(PhasePlanePageThreads, NullclineModeDrawsBothNullclinesWhereTheFlowsVanish) {
    COutputView* page = RunPhasePlane();
    ASSERT_NE(page, nullptr);
    page->ToggleNullclines();
    Paint(*page);
    const PlotCurve* xLine = Curve(*page, "pred[x]:1");
    const PlotCurve* yLine = Curve(*page, "pred[y]:1");
    ASSERT_NE(Curve(*page, "pred:1"), nullptr);
    ASSERT_NE(xLine, nullptr);
    ASSERT_NE(yLine, nullptr);
    EXPECT_EQ(xLine->colour, Colour(1));
    EXPECT_EQ(yLine->colour, Colour(2));
    const XYDataset& xs = *xLine->data;
    const XYDataset& ys = *yLine->data;
    ASSERT_GT(xs.count(), 400);
    ASSERT_GT(ys.count(), 400);
    // One first crossing per cell of the 501-point grid over the run's
    // ranges: within a grid step of the lines.
    for (int i = 0; i < xs.count(); ++i) ASSERT_NEAR(xs.y(i), 2, 0.01) << i;
    for (int i = 0; i < ys.count(); ++i) ASSERT_NEAR(ys.x(i), 1.5, 0.01) << i;

    // Drawn across the plane: the red line along pred = 2 from the least
    // to the most prey, the green one along prey = 1.5.
    const int row = Row(*page, 2), a = Column(*page, Min(xs, true)), b = Column(*page, Max(xs, true));
    ASSERT_GT(b - a, 300);
    // Less a pixel: where the two cross the later green line covers the red
    // one, and a line leaves out its last pixel.
    EXPECT_GE(ColumnsNear(*page, row, a, b, kRed), b - a - 1);
    const int column = Column(*page, 1.5), top = Row(*page, Max(ys, false)), bottom = Row(*page, Min(ys, false));
    ASSERT_GT(bottom - top, 300);
    EXPECT_GE(RowsNear(*page, column, top, bottom, kGreen), bottom - top - 1);
}

TEST_F(PhasePlanePageThreads, OscilloscopeModeSweepsTheValuesAndKeepsTheNullclinesWhole) {
    COutputView* page = RunPhasePlane();
    ASSERT_NE(page, nullptr);
    page->ToggleNullclines();
    page->ToggleOscilloscope();
    ASSERT_TRUE(page->IsOscilloscope());
    Paint(*page);
    const PlotCurve* values = Curve(*page, "pred:1");
    const PlotCurve* xLine = Curve(*page, "pred[x]:1");
    const PlotCurve* yLine = Curve(*page, "pred[y]:1");
    ASSERT_NE(values, nullptr);
    ASSERT_NE(xLine, nullptr);
    ASSERT_NE(yLine, nullptr);
    ASSERT_NE(values->Sweeps(), nullptr);
    EXPECT_GE(values->Sweeps()->size(), 3u);  // a sweep per cycle of the prey
    EXPECT_EQ(xLine->Sweeps(), nullptr);
    EXPECT_EQ(yLine->Sweeps(), nullptr);
    // The sweeps cover the values' points, each from time 0.
    EXPECT_EQ(values->Sweeps()->back().end, values->data->count());
    EXPECT_EQ(values->xRange.min, 0);

    // The nullcline along pred = 2 is drawn whole at its prey values.
    const XYDataset& xs = *xLine->data;
    const int row = Row(*page, 2), a = Column(*page, Min(xs, true)), b = Column(*page, Max(xs, true));
    ASSERT_GT(b - a, 20);
    EXPECT_GE(ColumnsNear(*page, row, a, b, kRed), b - a - 1);  // the green nullcline crosses it
    EXPECT_EQ(InRow(*page, row, page->GetPlot().plotRect.left, a - 2, kRed), 0);  // nothing shifted to x = 0
}

}  // namespace
}  // namespace graph_page_test
