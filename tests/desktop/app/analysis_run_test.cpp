// Parameter plots, sensitivity runs and the time-step check on the worker,
// and the time-step report.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "desktop/runs/batch_runs.h"
#include "desktop/runs/multi_run.h"
#include "desktop/runs/run_commands.h"
#include "desktop/runs/timestep_report.h"
#include "desktop/runs/tools/tool_runs.h"
#include "desktop/windows/params/parameter_plot_dialog.h"
#include "platform/ui/controls/combo_box_ctrl.h"
#include "resources/resource_ids.h"
#include "tests/desktop/app/run_fixture.h"
#include "tests/support/platform/scripted_dialogs.h"

namespace {

// These tests compile a small model, start a job on the worker, call Finish and then compare the
// stored run matrices with values worked out by hand. Parameter plots give one row for each
// parameter value, while sensitivity runs and the time-step check add whole runs to a graph
// window. Dialog and message box answers are queued before the job starts, because they are needed
// while it finishes. Several tests also check that parameters changed by a job get their old
// values back, and that a refused start leaves the running state as it was.
class AnalysisThreads : public run_test::RunFixture {
protected:
    // A parameter-plot window of p showing these outputs of y.
    COutputFrame* PlotWindow(const ParamRecord* p, const std::string& y, std::vector<int> kinds) {
        // The frame becomes a parameter plot of p before it gets its variables. With an empty list
        // of kinds it stays a plot without outputs, which the last test relies on.
        COutputFrame* frame = COutputFrame::Create(doc, ui::Rect{}, true);
        EXPECT_NE(frame, nullptr);
        frame->SetParamPlot(p);
        std::vector<YVarID> vars;
        // The kind picks the statistic: 0 initial, 1 final, 2 minimum, 3 maximum, 4 mean, 5
        // standard deviation, 6 frequency, 7 amplitude. The order of the list is the order of the
        // result columns.
        for (int kind : kinds) vars.emplace_back(std::make_unique<SymID>(&Symbol(y), kind), true, false);
        frame->tab.GetCurrentPage()->SetYVars(std::move(vars));
        return frame;
    }
    // The series of p: count values from initial to final.
    void Series(const char* name, int count, double initial, double final) {
        doc->SetSeriesSpec(doc->FindParam(name), SeriesSpec{SeriesSpec::kArithmetic, count, initial, final}, true);
    }
    static std::vector<float> Row(const ::Run& run, int row) {
        // The matrix is stored row by row, so row r starts at r * cols. The casts make the product
        // in size_t. The row number is not checked, so callers make sure of the row count first.
        const float* first = run.matrix.data + size_t(row) * size_t(run.matrix.cols);
        return std::vector<float>(first, first + run.matrix.cols);
    }

    test_support::ScriptedDialogs dialogs;
};

TEST_F(AnalysisThreads, AParameterPlotRowHoldsTheStatisticsOfEachValue) {
    Compile("a = 1\ny = a * TIME\nSTOPTIME = 10\nDT = 1\n");
    const ParamRecord* a = doc->FindParam("a");
    COutputFrame* frame = PlotWindow(a, "y", {0, 1, 2, 3, 4, 5});
    Series("a", 2, 1, 2);
    ASSERT_TRUE(ParametricRun(*doc, a));
    // The job has only been started here; the document counts as running until Finish, and the
    // results are read after that.
    EXPECT_EQ(app.runningDoc, doc);
    Finish();
    ASSERT_EQ(Numbers(frame), (std::vector<int>{1}));
    const ::Run& run = RunAt(frame, 0);
    EXPECT_EQ(run.paramPlot, a);
    ASSERT_EQ(run.matrix.rows, 2);
    // One column for the value of a, then one for each of the six statistics.
    ASSERT_EQ(run.matrix.cols, 7);
    // Row 0 is the run with a = 1 and row 1 the run with a = 2. Since y is proportional to a, the
    // expected statistics scale by the same factor.
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        const float av = float(row + 1);
        const std::vector<float> values = Row(run, row);
        EXPECT_FLOAT_EQ(values[0], av);
        EXPECT_FLOAT_EQ(values[1], 0);           // init
        EXPECT_FLOAT_EQ(values[2], 10 * av);     // final
        EXPECT_FLOAT_EQ(values[3], 0);           // min
        EXPECT_FLOAT_EQ(values[4], 10 * av);     // max
        EXPECT_FLOAT_EQ(values[5], 5 * av);      // mean
        // For a = 1 the points are 0 to 10 with mean 5. Their squared deviations sum to 110, and
        // 110 / (11 - 1) = 11, whose root is 3.31662; dividing by 11 points instead would give
        // 3.162.
        EXPECT_NEAR(values[6], 3.31662 * av, 1e-4);  // std
    }
    // The last row ran with a = 2, so this shows that the model's own value was put back.
    EXPECT_EQ(Symbol("a").param(), 1);
}

TEST_F(AnalysisThreads, TheInitialAndFinalValuesOfAnArrayTakeSixColumns) {
    Compile("a = 1\nv[1..3] = i * a * TIME\nSTOPTIME = 2\nDT = 1\n");
    const ParamRecord* a = doc->FindParam("a");
    COutputFrame* frame = PlotWindow(a, "v", {0, 1});
    Series("a", 2, 1, 3);
    ASSERT_TRUE(ParametricRun(*doc, a));
    Finish();
    const ::Run& run = RunAt(frame, 0);
    ASSERT_EQ(run.matrix.cols, 7);
    // Row 1 is a = 3. All three elements start at 0, and at TIME = 2 they are i * 3 * 2, that is
    // 6, 12 and 18. The three initial values stand together before the three final ones.
    EXPECT_EQ(Row(run, 1), (std::vector<float>{3, 0, 0, 0, 6, 12, 18}));
}

TEST_F(AnalysisThreads, TheFrequencyOfASineLiesWithinOneFrequencyStep) {
    Compile("f = 2\ny = sin(2 * 3.14159265358979 * f * TIME)\nSTOPTIME = 4\nDT = 0.01\n");
    const ParamRecord* f = doc->FindParam("f");
    COutputFrame* frame = PlotWindow(f, "y", {6, 7});
    Series("f", 2, 2, 5);
    ASSERT_TRUE(ParametricRun(*doc, f));
    Finish();
    const ::Run& run = RunAt(frame, 0);
    ASSERT_EQ(run.matrix.rows, 2);
    // 401 points resampled to 512 over 4 time units.
    const double step = 1.0 / (512 * (4.0 / 511));
    // The step is about 0.2495, so a frequency of 2 lies at about 8.02 steps, off the grid. The
    // result can therefore miss the true frequency, but by less than one step.
    for (int row = 0; row < 2; ++row) {
        const std::vector<float> values = Row(run, row);
        EXPECT_NEAR(values[1], values[0], step) << row;
        EXPECT_GT(values[2], 0.5) << row;  // the amplitude
    }
}

TEST_F(AnalysisThreads, SensitivityRunsAreDerivativesByEachParameter) {
    Compile("k = 1\nc = 0\ny' = -k * y\nINIT y = 1\nz = c * c\nSTOPTIME = 1\nDT = 0.01\n");
    SensitivityInfo info;
    // The order of the symbols decides the order of the runs: k gives run 1 and c gives run 2.
    info.symbols = {&Symbol("k"), &Symbol("c")};
    doc->SetSensitivityInfo(info);
    doc->OnNewWindow();
    COutputFrame* frame = doc->graphWindows.front();
    std::vector<YVarID> vars;
    vars.emplace_back(std::make_unique<SymID>(&Symbol("y")), true, false);
    vars.emplace_back(std::make_unique<SymID>(&Symbol("z")), true, false);
    frame->tab.GetCurrentPage()->SetYVars(std::move(vars));
    ASSERT_TRUE(PrepareRun(doc, nullptr));
    // The model is prepared first, then the job is handed over; the test keeps no pointer to it.
    ASSERT_TRUE(StartInRunState(*doc, new RunSensitivity(doc), nullptr));
    Finish();
    ASSERT_EQ(Numbers(frame), (std::vector<int>{1, 2}));  // the base run is not shown
    const ::Run& byK = RunAt(frame, 0);
    const ::Run& byC = RunAt(frame, 1);
    EXPECT_EQ(byK.title, "k");
    EXPECT_EQ(byC.title, "c");
    // The const_cast is needed because findResult is not a const method. Column 0 holds the time,
    // so a variable's place has to be looked up through firstColumn.
    const int yColumn = const_cast<::Run&>(byK).findResult(SymID(&Symbol("y")))->firstColumn;
    const int zColumn = const_cast<::Run&>(byC).findResult(SymID(&Symbol("z")))->firstColumn;
    const std::vector<float> last = Row(byK, byK.matrix.rows - 1);
    EXPECT_FLOAT_EQ(last[0], 1.0f);  // time stays time
    // The exact derivative of exp(-k * t) by k at k = 1 and t = 1 is -0.36788. A forward
    // difference with a step near 0.001 gives about -0.3677, and the tolerance is tight enough to
    // tell the two apart.
    EXPECT_NEAR(last[size_t(yColumn)], -0.3677, 1e-4);
    // A parameter of 0 is changed by 2^-10: (dp * dp - 0) / dp.
    EXPECT_FLOAT_EQ(Row(byC, 0)[size_t(zColumn)], 0.0009765625f);
    // Both parameters were shifted for their runs and must be back at their own values.
    EXPECT_EQ(Symbol("k").param(), 1);
    EXPECT_EQ(Symbol("c").param(), 0);
}

TEST_F(AnalysisThreads, TheTimeStepCheckRestoresDTAndReportsTheSecondRunAgainstTheFirst) {
    Compile("x' = -x\nINIT x = 1\nSTOPTIME = 1\nDT = 0.1\n");
    // These pointers are compared by address after the report has closed; the runs themselves are
    // held by the graph window.
    const ::Run* reference = nullptr;
    const ::Run* tested = nullptr;
    std::string absMax;
    dialogs.Expect(IDD_CHECK_DT_REPORT, [&](ui::Dialog& dialog) {
        auto& report = dynamic_cast<CheckDTReport&>(dialog);
        reference = report.reference.get();
        tested = report.test.get();
        EXPECT_EQ(report.GetWindowText(), "Check DT Report");
        absMax = report.GetDlgItem(IDC_CHECKDT_ABS_MAX)->GetWindowText();
        dialog.PressButton(IDOK);
    });
    CheckDT(*doc);
    Finish();
    // The report opens while the check finishes. Without this test a check that never showed it
    // would leave both pointers null.
    ASSERT_EQ(dialogs.Pending(), 0u);
    const COutputFrame* frame = doc->graphWindows.front();
    ASSERT_EQ(Numbers(frame), (std::vector<int>{1, 2}));
    // The second run, made with the smaller step, is the reference, and the first run is the one
    // being tested. The row counts below confirm which is finer.
    EXPECT_EQ(reference, &RunAt(frame, 1));
    EXPECT_EQ(tested, &RunAt(frame, 0));
    EXPECT_GT(RunAt(frame, 1).matrix.rows, RunAt(frame, 0).matrix.rows);
    // A question mark stands for runs that cannot be compared. Different row counts alone must not
    // cause it.
    EXPECT_NE(absMax, "?");
    // The second run used a smaller DT, so this is the restored value.
    EXPECT_EQ(Symbol("DT").param(), 0.1);
    EXPECT_EQ(doc->continuableRun, 0);
}

TEST_F(AnalysisThreads, TheReportShowsZerosForIdenticalRunsAndQuestionMarksForOtherDimensions) {
    Compile("METHOD AUTO\nx' = -x\nINIT x = 1\nv[1..2] = i * TIME\nSTOPTIME = 1\n");
    doc->OnNewWindow();
    std::vector<YVarID> vars;
    vars.emplace_back(std::make_unique<SymID>(&Symbol("x")), true, false);
    vars.emplace_back(std::make_unique<SymID>(&Symbol("v")), true, false);
    doc->graphWindows.front()->tab.GetCurrentPage()->SetYVars(std::move(vars));
    doc->RunModel();
    Finish();
    // The counted pointer keeps the first run alive whatever the window does with it when the
    // second run starts.
    const RCPtr<::Run> first = doc->GetLatestRun();
    doc->RunModel();
    Finish();
    const RCPtr<::Run> second = doc->GetLatestRun();
    ASSERT_TRUE(first && second && first.get() != second.get());
    // The reference comes first and the tested run second. The last argument selects the tolerance
    // wording of the title.
    CheckDTReport same(second, first, true);
    dialogs.Expect(IDD_CHECK_DT_REPORT, [&](ui::Dialog& dialog) {
        auto& report = dynamic_cast<CheckDTReport&>(dialog);
        EXPECT_EQ(report.GetWindowText(), "Check TOLERANCE Report");
        ASSERT_EQ(report.variables.GetCount(), 2);
        for (int item = 0; item < 2; ++item) {
            report.variables.SelectByUser(item);
            // The loop counts through the control ids, so those from the absolute maximum to the
            // relative RMS must stay consecutive in the resources.
            for (uint32_t id = IDC_CHECKDT_ABS_MAX; id <= IDC_CHECKDT_REL_RMS; ++id)
                EXPECT_EQ(report.GetDlgItem(id)->GetWindowText(), "0") << item << " " << id;
        }
        // v with another element count in the test run.
        first->findResult(SymID(&Symbol("v")))->dims[0].count = 1;
        // Changing the run's dimensions notifies nobody, so the statistics are refreshed by hand.
        // The loop left the second variable, v, selected, and it now has 1 element against 2 in
        // the reference.
        report.ShowStatistics();
        for (uint32_t id = IDC_CHECKDT_ABS_MAX; id <= IDC_CHECKDT_REL_RMS; ++id)
            EXPECT_EQ(report.GetDlgItem(id)->GetWindowText(), "?");
        dialog.PressButton(IDOK);
    });
    same.DoModal();
}

TEST_F(AnalysisThreads, AFailedSecondCheckRunProposesFromTheTenthAndYesIsNotUndone) {
    // Divides by zero while DT is between 0.006 and 0.05.
    Compile("x' = -x\nINIT x = 1\ny = IF DT < 0.05 THEN (IF DT > 0.006 THEN 1 / (x - x) ELSE 1) ELSE 1\nSTOPTIME = 1\nDT = 0.1\n");
    // The first run at 0.1 takes the outer ELSE and passes. The second runs at a tenth of that,
    // 0.01, which lies between 0.006 and 0.05 and divides by zero. The proposal halves the failing
    // 0.01, not the original 0.1, so the text shows 0.005000, and at that step y is 1 again.
    const std::string question =
        "Floating-point exception(s): divide by zero\nPress 'No' to stop the run so you can check your equations for "
        "conditions which could cause that error.\nPress 'Yes' to reduce DT to 0.005000 and automatically run the "
        "model again.\nIf DT gets too small, you could run ouf of memory to calculate all of the points.";
    boxes.Expect(question, ui::Button::Yes);
    // After the answer Yes the check still ends in its report, so this dialog is needed too.
    dialogs.Expect(IDD_CHECK_DT_REPORT, [](ui::Dialog& dialog) { dialog.PressButton(IDOK); });
    CheckDT(*doc);
    Finish();
    EXPECT_EQ(dialogs.Pending(), 0u);
    // The rerun started from 0.005, and its own restore kept it.
    EXPECT_DOUBLE_EQ(Symbol("DT").param(), 0.005);
    // The failed attempt takes no number of its own: the window holds the first run and the
    // successful rerun.
    ASSERT_EQ(Numbers(doc->graphWindows.front()), (std::vector<int>{1, 2}));
}

TEST_F(AnalysisThreads, MonteCarloShowsWhyTheFrontEndCannotStart) {
    Compile("x' = -x\nINIT x = 1\n");
    boxes.Expect("qz.jar not found", ui::Button::Ok);
    doc->ExecuteCommand(ID_MONTE_CARLO);
    // The failure ends in the message box, and no job reaches the worker.
    EXPECT_FALSE(app.worker->IsBusy());
}

TEST_F(AnalysisThreads, TheRunButtonOfAParameterPlotWindowPlotsTheDecayExampleOverK) {
    ASSERT_TRUE(doc->OnOpenDocument(std::string(QUORVEL_SOURCE_DIR) + "/examples/exponential-decay.qvl"));
    // Parameters are looked up in the compiled model, so this has to come before FindParam.
    ASSERT_TRUE(doc->EnsureCompiled(false));
    const ParamRecord* k = doc->FindParam("k");
    ASSERT_NE(k, nullptr);
    Series("k", 3, 0.5, 1.5);
    COutputFrame* frame = PlotWindow(k, "amount", {1});
    // The command is sent to the tab directly, which takes the path of the toolbar button without
    // a click.
    frame->tab.OnCmdMsg({ID_GRAPH_RUN_MODEL, 0, ui::CmdRequest::kExecute, nullptr});
    EXPECT_EQ(app.runningDoc, doc);
    Finish();
    ASSERT_EQ(Numbers(frame), (std::vector<int>{1}));
    const ::Run& run = RunAt(frame, 0);
    ASSERT_EQ(run.matrix.rows, 3);
    for (int row = 0; row < 3; ++row) {
        const std::vector<float> values = Row(run, row);
        // The example starts at 100 and ends at time 10, so for k = 0.5 the final amount is 100 *
        // exp(-5), about 0.674.
        EXPECT_NEAR(values[1], 100 * std::exp(-values[0] * 10), 1e-3) << row;
    }
    const std::string caption = frame->GetWindowText();
    const std::string suffix = "Run 1: amount(final) vs. k";
    // The length is checked first because the subtraction below is unsigned and would wrap for a
    // shorter caption, making substr throw. Only the end of the caption is compared, so the text
    // before it may change.
    ASSERT_GE(caption.size(), suffix.size());
    EXPECT_EQ(caption.substr(caption.size() - suffix.size()), suffix) << caption;
    // The last row ran with k = 1.5.
    EXPECT_EQ(Symbol("k").param(), 0.5);
}

TEST_F(AnalysisThreads, AStartRefusedInTheRunningStateLeavesIt) {
    Compile("x' = -x\nINIT x = 1\n");
    run_test::Latch latch;
    // The latched job keeps the worker busy but is started without the running state, so no
    // document counts as running yet.
    ASSERT_TRUE(StartJob(new run_test::LatchedJob(latch)));
    // The worker is busy, so the start fails after the running state was entered and has to take
    // it back: no running document and no visible run dialog.
    EXPECT_FALSE(StartInRunState(*doc, new RunCheckDT(doc), nullptr));
    EXPECT_EQ(app.runningDoc, nullptr);
    EXPECT_FALSE(app.runDialog->IsVisibleFlag());
    // The job waits on the latch, so it must be opened before Finish.
    latch.Open();
    Finish();
}

TEST_F(AnalysisThreads, AStartRefusedDuringAnotherJobKeepsThatJobsRunningState) {
    // A script may ask for a batch or a fit while the document's own job
    // runs: the refusal must not end that job's running state.
    Compile("x' = -x\nINIT x = 1\n");
    run_test::Latch latch;
    // Here the latched job itself owns the running state, unlike in the test above.
    ASSERT_TRUE(StartInRunState(*doc, new run_test::LatchedJob(latch), nullptr));
    ASSERT_EQ(app.runningDoc, doc);
    EXPECT_FALSE(StartInRunState(*doc, new RunCheckDT(doc), nullptr));
    // Both ways of starting a job are tried, and neither refusal may clear the state of the job
    // that holds it.
    EXPECT_FALSE(StartToolJob(*doc, new RunCheckDT(doc)));
    EXPECT_EQ(app.runningDoc, doc);
    EXPECT_TRUE(app.runDialog->IsVisibleFlag());
    latch.Open();
    Finish();
}

TEST_F(AnalysisThreads, AnEmptyParameterPlotWindowSetsItsPlotUpInTheDialogAndRunsIt) {
    ASSERT_TRUE(doc->OnOpenDocument(std::string(QUORVEL_SOURCE_DIR) + "/examples/exponential-decay.qvl"));
    ASSERT_TRUE(doc->EnsureCompiled(false));
    const ParamRecord* k = doc->FindParam("k");
    Series("k", 3, 0.5, 1.5);
    // No kinds means no outputs, so the run command has nothing to plot and opens the dialog
    // instead.
    COutputFrame* frame = PlotWindow(k, "amount", {});
    dialogs.Expect(IDD_PARAMETER_PLOT, [](ui::Dialog& dialog) {
        auto& d = dynamic_cast<ParameterPlot&>(dialog);
        // The variable is found by its text, so the test does not depend on the order of the list.
        // The double click adds it to the plot.
        for (int i = 0; i < d.yView.variables.GetCount(); ++i) {
            std::string text;
            d.yView.variables.GetItem(i)->GetText(text);
            if (text == "amount") d.yView.variables.DoubleClickByUser(i);
        }
        // The statistic is chosen before Run is pressed, and it is what the caption later shows as
        // amount(final).
        d.PressButton(IDC_PLOT_FINAL);
        d.PressButton(IDC_PLOT_RUN);
    });
    frame->tab.OnCmdMsg({ID_GRAPH_RUN_MODEL, 0, ui::CmdRequest::kExecute, nullptr});
    Finish();
    // The plot set up in the dialog runs in the window that asked for it; no second one is opened.
    ASSERT_EQ(doc->graphWindows.size(), 1u);
    ASSERT_EQ(Numbers(frame), (std::vector<int>{1}));
    EXPECT_EQ(RunAt(frame, 0).matrix.rows, 3);
    const std::string caption = frame->GetWindowText();
    const std::string suffix = "Run 1: amount(final) vs. k";
    ASSERT_GE(caption.size(), suffix.size());
    EXPECT_EQ(caption.substr(caption.size() - suffix.size()), suffix) << caption;
}

}  // namespace
