// Axes at the ends of the doubles on a page of a run made by the worker:
// a model file's scale whose span overflows, a nice scale over a subnormal
// range and a model file's logarithmic scale from 0 are all drawn, with
// their curve, and no tick reads "nan" or "inf".
#include "tests/desktop/windows/worker_page_fixture.h"

#include <cmath>

#include "desktop/document/file/item_stream.h"
#include "platform/gfx/recording_dc.h"

namespace graph_page_test {
namespace {

constexpr char kDecay[] = "INIT x = 1\nx' = -x\nSTOPTIME = 4\nDT = 0.1\n";
constexpr gfx::Color kBlack = gfx::Rgb(0, 0, 0);

class DegenerateAxesPageThreads : public WorkerPageTest {
protected:
    void SetUp() override {
        WorkerPageTest::SetUp();
        page = RunInWorker(kDecay, "x");
        ASSERT_NE(page, nullptr);
    }
    // The page's state read from a model file's page record; the record
    // names no variables, so x is plotted again afterwards.
    template <class Fill>
    void LoadRecord(Fill fill) {
        Load(*page, Record(fill));
        Plot(*page, {{"x", true}});
    }
    // The tick labels of the page as its export draws them (the pixels are
    // to be read before: the export lays the plot out for itself).
    std::vector<std::string> TickTexts() {
        gfx::RecordingDc dc;
        page->Render(dc, page->ExportRect());
        std::vector<std::string> texts;
        for (const gfx::RecordedCall& call : dc.CallsNamed("TextOut"))
            if (call.text != page->GetAxisLabel(COutputView::kX) && call.text != page->GetAxisLabel(COutputView::kLeftY))
                texts.push_back(call.text);
        return texts;
    }
    static bool Contains(const std::vector<std::string>& texts, const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    void ExpectNumbersOnly(const std::vector<std::string>& texts) {
        EXPECT_FALSE(texts.empty());
        for (const std::string& t : texts) {
            EXPECT_EQ(t.find("nan"), std::string::npos) << t;
            EXPECT_EQ(t.find("inf"), std::string::npos) << t;
        }
    }
    // The left axis line is drawn along the plot's height.
    void ExpectLeftAxisDrawn() {
        const ::Plot& plot = page->GetPlot();
        const gfx::Rect& r = plot.plotRect;
        const int x0 = r.left - plot.axisOffset - 1;
        int black = 0;
        for (int y = r.top; y < r.bottom; ++y) black += Pixel(*page, x0, y) == kBlack;
        EXPECT_EQ(black, r.bottom - r.top);
    }
    // The curve's black pixels inside the plot, and the rows they lie in.
    int CurvePixels(int* top = nullptr, int* bottom = nullptr) {
        const gfx::Rect& r = page->GetPlot().plotRect;
        int n = 0, lo = r.bottom, hi = r.top;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (Pixel(*page, x, y) == kBlack) {
                    ++n;
                    lo = std::min(lo, y);
                    hi = std::max(hi, y);
                }
        if (top) *top = lo;
        if (bottom) *bottom = hi;
        return n;
    }
    const ::Plot::Axis& Left() { return page->GetPlot().axes[::Plot::kLeftY]; }

    COutputView* page = nullptr;
};

TEST_F(DegenerateAxesPageThreads, AStoredScaleWhoseSpanOverflowsIsDrawnWithItsCurve) {
    LoadRecord([](ItemWriter& w) {
        ItemWriter left(w, 12);  // the left axis's older scale record
        left.PutInt(0, 10);
        left.PutDouble(1, -1e308);
        left.PutDouble(2, 1e308);
        left.Close();
    });
    Paint(*page);
    EXPECT_FALSE(Left().automatic);
    EXPECT_TRUE(SameScale(Left().scale, {10, -1e308, 1e308}));
    ExpectLeftAxisDrawn();
    // Values from 1 down to 0.02 are all 0 on this scale: a flat line across
    // the middle row.
    const gfx::Rect r = page->GetPlot().plotRect;
    int top = 0, bottom = 0;
    EXPECT_GE(CurvePixels(&top, &bottom), r.right - r.left - 2);
    EXPECT_EQ(top, bottom);
    EXPECT_NEAR(top, (r.top + r.bottom - 1) / 2.0, 1);
    const std::vector<std::string> texts = TickTexts();
    ExpectNumbersOnly(texts);
    for (const char* label : {"-1e+308", "-8e+307", "0", "2e+307", "1e+308"}) EXPECT_TRUE(Contains(texts, label)) << label;
}

TEST_F(DegenerateAxesPageThreads, ANiceScaleOverASubnormalRangeIsWidenedAndDrawn) {
    // As zooming or fitting to a variable asks for a nice scale of a range.
    page->GetPlot().axes[::Plot::kLeftY].SetScale({0, 0, 5e-324});
    page->Update(COutputView::kUpdateLayout);
    page->UpdateWindow();
    EXPECT_TRUE(SameScale(Left().scale, {10, 0, 1e-300}));
    ExpectLeftAxisDrawn();
    EXPECT_EQ(CurvePixels(), 0);  // every value lies above the scale
    const std::vector<std::string> texts = TickTexts();
    ExpectNumbersOnly(texts);
    for (const char* label : {"0", "1e-301", "5e-301", "1e-300"}) EXPECT_TRUE(Contains(texts, label)) << label;
}

TEST_F(DegenerateAxesPageThreads, AStoredLogarithmicScaleFromZeroFallsBackToTheDataScale) {
    LoadRecord([](ItemWriter& w) {
        ItemWriter stack(w, 36);  // the normal mode's zoom stack: its top is applied
        ItemWriter level(stack, 0);
        level.PutDouble(3, 0);     // left axis minimum,
        level.PutDouble(4, 1000);  // maximum
        level.PutInt(5, 3);        // and divisions
        level.PutBool(10, true);   // logarithmic
        level.Close();
        stack.Close();
    });
    EXPECT_TRUE(Left().logarithmic);
    Paint(*page);
    // x falls from 1 to e^-4: the data's logarithmic scale.
    EXPECT_TRUE(Left().automatic);
    EXPECT_EQ(Left().scale.divisions, 2);
    EXPECT_DOUBLE_EQ(Left().scale.min, 0.01);
    EXPECT_DOUBLE_EQ(Left().scale.max, 1);
    ExpectLeftAxisDrawn();
    int top = 0, bottom = 0;
    EXPECT_GT(CurvePixels(&top, &bottom), 100);
    const gfx::Rect& r = page->GetPlot().plotRect;
    EXPECT_LE(top, r.top + 1);                  // from 1 at the top
    EXPECT_GT(bottom, (r.top + r.bottom) / 2);  // to 0.018, below 0.1
    const std::vector<std::string> texts = TickTexts();
    ExpectNumbersOnly(texts);
    for (const char* label : {"0.01", "0.1", "1"}) EXPECT_TRUE(Contains(texts, label)) << label;
    page->PushZoom();  // and it is kept as automatic
    EXPECT_EQ(page->GetZoomStack(COutputView::kNormalMode).back().scale[::Plot::kLeftY].divisions, 0);
}

}  // namespace
}  // namespace graph_page_test
