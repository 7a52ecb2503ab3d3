// Parameter changes end to end: releasing a slider of the decay example
// sets its parameter, the posted Run command reruns the model on the worker
// and the graph window shows the new run; a value typed in the Parameters
// window is run by its Run button.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "desktop/document/param_value.h"
#include "desktop/windows/params/param_frame.h"
#include "desktop/windows/params/slider_bar.h"
#include "tests/desktop/app/run_fixture.h"

namespace {

class SliderRuns : public run_test::RunFixture {
protected:
    // Delivers the messages posted to the windows so far.
    static void DeliverPosted() {
        ui::Message msg;
        while (ui::MessageLoop::Main().Peek(msg, true)) ui::MessageLoop::Main().Dispatch(msg);
    }
    // The last stored value of the variable in the window's last run.
    static double FinalValue(COutputFrame* frame, symbol& sym) {
        ::Run& run = *frame->runs.back();
        for (const ::Run::Result& result : run.results)
            if (result.getSymbol() == &sym) return run.matrix.row(run.matrix.rows - 1)[result.firstColumn];
        ADD_FAILURE() << sym.name << " is not stored";
        return NAN;
    }
};

TEST_F(SliderRuns, ReleasingASliderOfTheDecayExampleRerunsItAndItsGraphWindowShowsTheNewRun) {
    std::ifstream in(QUORVEL_SOURCE_DIR "/examples/exponential-decay.qvl");
    std::stringstream text;
    text << in.rdbuf();
    Compile(text.str());
    Run();
    ASSERT_EQ(doc->graphWindows.size(), 1u);
    COutputFrame* frame = doc->graphWindows.front();
    symbol& amount = Symbol("amount");
    EXPECT_NEAR(FinalValue(frame, amount), 100 * std::exp(-0.5 * 10), 0.5);
    const RCPtr<::Run> first = frame->runs.back();

    ParamRecord* k = doc->FindParam("k");
    ASSERT_NE(k, nullptr);
    doc->sliders = {SliderDef{k, 0, 1, 0.01, false, false}};
    doc->CreateSliderBar();
    ASSERT_NE(doc->sliderBar, nullptr);
    doc->sliderBar->rows[0]->slider.DragThumb({35, 20});
    EXPECT_DOUBLE_EQ(LoadParam(*k->sym), 0.2);
    DeliverPosted();  // Model > Run, as the main frame gets it
    Finish();
    ASSERT_EQ(frame->runs.size(), 1u);
    EXPECT_NE(frame->runs.back().get(), first.get());  // the new run replaced the old
    EXPECT_NEAR(FinalValue(frame, amount), 100 * std::exp(-0.2 * 10), 0.5);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(SliderRuns, AValueTypedInTheParametersWindowTakesEffectInTheNextRunOfItsRunButton) {
    Compile("STOPTIME = 10\nDT = 0.1\nk = 0.5\nINIT amount = 100\namount' = -k * amount\n");
    Run();
    COutputFrame* frame = doc->graphWindows.front();
    doc->OnParameterWindow();
    CParamView* view = CParamFrame::ViewOf(doc->paramWindow);
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < view->paramList.GetCount(); ++i)
        if (view->paramList.GetRecord(i)->sym->name == "k") view->paramList.SelectByUser(i);
    view->valueEdit.SetSel(0, -1);
    view->valueEdit.TypeText("0.1");
    EXPECT_DOUBLE_EQ(LoadParam(Symbol("k")), 0.1);  // at once, without a compile
    view->runButton.Click();
    Finish();
    EXPECT_NEAR(FinalValue(frame, Symbol("amount")), 100 * std::exp(-0.1 * 10), 0.5);
    EXPECT_TRUE(boxes.Shown().empty());
}

}  // namespace
