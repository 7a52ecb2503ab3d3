// The initial-conditions click end to end: on a Prey against Predator page
// of the predator-prey example the click sets both initial values and the
// Run command it posts starts the next run at that point.
#include <fstream>
#include <iterator>

#include "tests/desktop/app/run_fixture.h"

namespace {

class InitialConditionsRun : public run_test::RunFixture {};

TEST_F(InitialConditionsRun, TheNextRunStartsAtTheClickedPoint) {
    std::ifstream in(QUORVEL_SOURCE_DIR "/examples/predator-prey.qvl");
    ASSERT_TRUE(in);
    Compile(std::string(std::istreambuf_iterator<char>(in), {}));
    Run();
    ASSERT_EQ(doc->graphWindows.size(), 1u);
    COutputFrame* frame = doc->graphWindows.front();
    const RCPtr<::Run> first = frame->runs.back();  // held, so a new run cannot take its place
    frame->MoveWindow({0, 0, 800, 600});
    COutputView* page = frame->tab.GetCurrentPage();
    ASSERT_NE(page, nullptr);
    page->xVar.reset(std::make_unique<SymID>(&Symbol("Prey")));
    std::vector<YVarID> ys;
    ys.emplace_back(std::make_unique<SymID>(&Symbol("Predator")), true, false);
    page->SetYVars(std::move(ys));
    page->GetPlot().axes[Plot::kX].SetScale({5, 0, 50});
    page->GetPlot().axes[Plot::kLeftY].SetScale({4, 0, 40});
    page->Update(COutputView::kUpdateData);
    page->UpdateWindow();
    page->ToggleInitialConditions();
    ASSERT_TRUE(page->IsInitialConditionsMode());

    const gfx::Rect& plot = page->GetPlot().plotRect;
    const int32_t x = plot.left + 200, y = plot.top + 150;
    page->SendMessage(ui::kMsgLButtonDown, ui::kMkLButton, ui::PackPoint(x, y));
    page->SendMessage(ui::kMsgLButtonUp, 0, ui::PackPoint(x, y));
    const float prey = page->readoutPoint.x, predator = page->readoutPoint.y;
    ASSERT_NE(prey, 10.0f);  // not the example's own start
    EXPECT_EQ(Symbol("Prey").param(), double(prey));
    EXPECT_EQ(Symbol("Predator").param(), double(predator));

    app.Pump();  // the posted Model > Run
    Finish();
    ASSERT_EQ(frame->runs.size(), 1u);
    ::Run& run = *frame->runs.back();
    EXPECT_NE(&run, first.get());
    const RCPtr<XYDataset> preyValues = run.findResult(SymID(&Symbol("Prey")))->makeDS(nullptr, 0);
    const RCPtr<XYDataset> predatorValues = run.findResult(SymID(&Symbol("Predator")))->makeDS(nullptr, 0);
    EXPECT_FLOAT_EQ(float(preyValues->y(0)), prey);
    EXPECT_FLOAT_EQ(float(predatorValues->y(0)), predator);
}

}  // namespace
