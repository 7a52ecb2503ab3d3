// A curve whose clipping fails on a page of a run made by the worker: the
// paint opens no message box, and the failure is queued to be shown once
// the paint is over.
#include "tests/desktop/windows/worker_page_fixture.h"

#include <cstdio>
#include <cstring>

namespace graph_page_test {
namespace {

// The stored points (u, v) = (1, 0), (0, -1) and (1, -2): u ends where it
// starts, so the curve keeps the run's order.
constexpr char kThreePoints[] = "u = ABS(1 - TIME)\nv = -TIME\nSTOPTIME = 2\nDT = 1\n";

class ClipFailurePageThreads : public WorkerPageTest {
protected:
    // Fixed scales on which (1, 0) lies 256 pixels right of the plot's
    // bottom right corner and 59 above it, and (0, -1) 280 left of it and
    // 65 below: the segment between them grazes the corner, enters there
    // when rounded, and no exit point rounds inside. The scales are fitted
    // again until the layout they give stays.
    void FitScales(COutputView& page) {
        ::Plot& plot = page.GetPlot();
        for (int pass = 0; pass < 5; ++pass) {
            const gfx::Rect r = plot.plotRect;
            const double xMin = -double(r.right - 1 - 280 - r.left) / 536;
            const double yMin = -59.0 / 124;
            plot.axes[::Plot::kX].SetScale({2, xMin, xMin + double(r.right - 1 - r.left) / 536});
            plot.axes[::Plot::kLeftY].SetScale({2, yMin, yMin + double(r.bottom - 1 - r.top) / 124});
            page.Update(COutputView::kUpdateLayout);
            page.UpdateWindow();
            if (plot.plotRect == r) return;
        }
        ADD_FAILURE() << "the layout does not settle";
    }
};

TEST_F(ClipFailurePageThreads, AFailedClipIsQueuedToBeShownAfterThePaint) {
    COutputView* page = RunInWorker(kThreePoints, "v");
    ASSERT_NE(page, nullptr);
    page->xVar.reset(std::make_unique<SymID>(Sym("u")));
    Paint(*page);
    app.errors.clear();
    testing::internal::CaptureStderr();
    FitScales(*page);  // paints: an unexpected message box would fail the test
    const std::string told = testing::internal::GetCapturedStderr();

    const gfx::Rect& r = page->GetPlot().plotRect;
    char expected[160];
    std::snprintf(expected, sizeof expected, "(%d,%d), (%d,%d): intersect failed!\nRect=%d,%d,%d,%d", r.right - 1 + 256,
                  r.bottom - 1 - 59, r.right - 1 - 280, r.bottom - 1 + 65, r.left, r.top, r.right - 1, r.bottom - 1);
    // The last paint's failure (the layouts before it failed elsewhere).
    ASSERT_FALSE(app.errors.empty());
    EXPECT_EQ(app.errors.back().first, doc);
    EXPECT_EQ(app.errors.back().second, expected);
    EXPECT_NE(told.find(std::string(expected) + "\n"), std::string::npos);

    // Painted again the same failure is not queued twice.
    const size_t queued = app.errors.size();
    testing::internal::CaptureStderr();
    page->Update(COutputView::kUpdateRepaint);
    page->UpdateWindow();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), told.substr(told.size() - std::strlen(expected) - 1));
    EXPECT_EQ(app.errors.size(), queued);
}

}  // namespace
}  // namespace graph_page_test
