// The fixture of the tests of pages that show a run made by the worker:
// Model > Run through the worker thread and the run dialog, the run's
// messages executed as the idle processing would, and the page of the
// window the run made, sized and painted into its pixels.
#pragma once

#include <string>

#include "desktop/runs/progress_dialog.h"
#include "desktop/runs/run_state.h"
#include "desktop/runs/worker.h"
#include "tests/desktop/windows/graph_page_fixture.h"

namespace graph_page_test {

class WorkerPageTest : public GraphPageRunsTest {
protected:
    // The first page of the window that a run of the equations went to,
    // plotting y against its X variable; nothing when the run showed in no
    // window. The page draws without grid lines.
    COutputView* RunInWorker(const std::string& equations, const char* y) {
        doc->equations->text = equations;
        doc->RunModel();
        EXPECT_TRUE(worker.idle.wait(20000)) << "the run did not end";
        app.RunPosted();
        if (doc->graphWindows.empty()) return nullptr;
        COutputFrame* frame = doc->graphWindows.front();
        EXPECT_EQ(frame->runs.size(), 1u);
        frame->MoveWindow({0, 0, 800, 600});
        COutputView* page = frame->tab.GetPage(0);
        Plot(*page, {{y, true}});
        page->GetPlot().style &= ~::Plot::kGrid;
        return page;
    }
    static void Paint(COutputView& page) {
        page.Update(COutputView::kUpdateData);
        page.UpdateWindow();
    }
    static gfx::Color Pixel(const COutputView& page, int x, int y) { return page.Surface().Pixels().ColorAt(x, y); }

    Thread worker{nullptr};
    RunDialog dialog{worker};
    WorkerServices runs{worker, dialog};
};

}  // namespace graph_page_test
