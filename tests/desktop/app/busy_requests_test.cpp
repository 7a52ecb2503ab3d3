// Requests that arrive while the worker runs a job of the document (a
// script's curve fit, the Boundary Value ODE command) are refused before
// they touch the model, for every kind of job; a solver's final run whose
// running state has ended enters its own; and an idle pass in which the
// job ended keeps the running state until the next pass.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "desktop/document/file/var_ids.h"
#include "desktop/runs/batch_runs.h"
#include "desktop/runs/multi_run.h"
#include "desktop/runs/run_commands.h"
#include "desktop/runs/tools/run_after.h"
#include "desktop/runs/worker.h"
#include "resources/resource_ids.h"
#include "tests/desktop/app/run_fixture.h"
#include "tests/support/platform/scripted_dialogs.h"

namespace {

// A first row only after 10^9 steps: every job's first run lasts until
// the worker is stopped. z is displayed, but no window shows it.
constexpr const char kEndless[] =
    "STARTTIME = 0\nSTOPTIME = 1e9\nDT = 0.001\nDTOUT = 1e6\ny' = -k * y\nINIT y = 1\nk = 1\nz = 100 + TIME\n";
constexpr const char kBusy[] = "Cannot run \"Model1\" because \"Model1\" is already running.";

class BusyRequestsThreads : public run_test::RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        Compile(kEndless);
        // The one graph window shows y alone.
        doc->OnNewWindow();
        std::vector<YVarID> vars;
        vars.emplace_back(std::make_unique<SymID>(&Symbol("y")), true, false);
        doc->graphWindows.front()->tab.GetCurrentPage()->SetYVars(std::move(vars));
        matrix<float> table(3, 2);
        for (int i = 0; i < 3; ++i) {
            table(i, 0) = float(i);
            table(i, 1) = float(1 - 0.1 * i);
        }
        doc->datasets.set1D(doc->datasets.add("#d"), table, 0, 1);
        doc->SetSeriesSpec(doc->FindParam("k"), SeriesSpec{SeriesSpec::kArithmetic, 3, 1, 2}, true);
        SensitivityInfo sensitivity;
        sensitivity.symbols = {&Symbol("k")};
        doc->SetSensitivityInfo(sensitivity);
    }
    OptParm K() {
        OptParm k(&Symbol("k"));
        k.set(0, 10, 0.5, 1.5);
        return k;
    }
    // The fit of y to #d over k, as a script sets it up.
    void DefineFit(const char* var) {
        doc->DefineCurveFitInfo(1e-6);
        doc->AddSingleFitToCurveFitInfo(var, "#d");
        doc->AddParamToCurveFitInfo("k", 0, 10, 0.5f, 1.5f);
    }
    // y(5e8) = 0.5 over k, in the document's settings; the solve runs to
    // 5e8.
    void DefineBoundaryValue() {
        BVPInfo info;
        info.conds = {{&Symbol("y"), 0.5, 5e8}};
        info.params = {K()};
        info.tolerance = 1e-6;
        doc->SetBVPInfo(info);
    }
    std::vector<uint32_t> Flags() const {
        std::vector<uint32_t> flags;
        for (const symbol& s : doc->model->symbols) flags.push_back(s.flags);
        return flags;
    }

    test_support::ScriptedDialogs dialogs;
};

struct Job {
    const char* name;
    std::function<void()> start;
};

TEST_F(BusyRequestsThreads, AFitAndABoundaryValueRequestDuringAnyJobChangeNothingOfIt) {
    const std::vector<Job> jobs = {
        {"run", [&] { doc->RunModel(); }},
        {"separate batch", [&] {
             doc->batchKind = CQuorvelDoc::kBatchSeparate;
             BatchRun(*doc, nullptr);
         }},
        {"mean and SD batch", [&] {
             doc->batchKind = CQuorvelDoc::kBatchMeanSD;
             BatchRun(*doc, nullptr);
         }},
        {"parameter plot", [&] { ParametricRun(*doc, doc->FindParam("k")); }},
        {"sensitivity", [&] {
             ASSERT_TRUE(PrepareRun(doc, nullptr));
             StartInRunState(*doc, new RunSensitivity(doc), nullptr);
         }},
        {"time-step check", [&] { CheckDT(*doc); }},
        {"boundary value", [&] {
             DefineBoundaryValue();
             dialogs.Expect(IDD_BOUNDARY_VALUE, [](ui::Dialog& d) { d.PressButton(IDOK); });
             doc->OnBoundaryValueODE();
         }},
        {"curve fit", [&] {
             DefineFit("y");
             doc->DoCurveFit();
         }},
        {"optimisation", [&] {
             OptimizeInfo info;
             info.params = {K()};
             info.expression = "y";
             info.tolerance = 1e-6;
             doc->SetOptimizeInfo(info);
             dialogs.Expect(IDD_OPTIMIZE, [](ui::Dialog& d) { d.PressButton(IDOK); });
             doc->OnOptimize();
         }},
    };
    for (const Job& job : jobs) {
        SCOPED_TRACE(job.name);
        job.start();
        ASSERT_TRUE(app.worker->IsBusy());
        ASSERT_EQ(app.runningDoc, doc);
        const std::vector<uint32_t> flags = Flags();
        const double stopTime = Symbol("STOPTIME").param();
        const RunDialog::Mode mode = app.runDialog->mode;

        // A script's fit of z, then the Boundary Value ODE command.
        boxes.Expect(kBusy, ui::Button::Ok);
        DefineFit("z");
        doc->DoCurveFit();
        boxes.Expect(kBusy, ui::Button::Ok);
        doc->OnBoundaryValueODE();

        EXPECT_TRUE(app.worker->IsBusy());
        EXPECT_EQ(Flags(), flags);
        EXPECT_EQ(Symbol("STOPTIME").param(), stopTime);
        EXPECT_EQ(app.runningDoc, doc);
        EXPECT_EQ(app.runDialog->mode, mode);
        EXPECT_TRUE(app.runDialog->IsVisibleFlag());
        app.worker->Stop();
        Finish();
        EXPECT_EQ(app.runningDoc, nullptr);
        EXPECT_EQ(Symbol("STOPTIME").param(), 1e9);
        Symbol("k").param() = 1;  // where a solver left its best point
    }
}

TEST_F(BusyRequestsThreads, ARunKeepsTheNamesOfItsColumnsThroughARefusedFit) {
    doc->RunModel();
    ASSERT_TRUE(app.worker->IsBusy());
    boxes.Expect(kBusy, ui::Button::Ok);
    DefineFit("z");
    doc->DoCurveFit();
    app.worker->Stop();
    Finish();
    const COutputFrame* frame = doc->graphWindows.front();
    ASSERT_EQ(Numbers(frame), (std::vector<int>{1}));
    const ::Run& run = RunAt(frame, 0);
    ASSERT_EQ(run.results.size(), 2u);
    EXPECT_TRUE(run.results[0].id->equals(SymID(&Symbol("TIME"))));
    EXPECT_TRUE(run.results[1].id->equals(SymID(&Symbol("y"))));
    ASSERT_GE(run.matrix.rows, 1);
    EXPECT_FLOAT_EQ(run.matrix(0, 1), 1.0f);  // y's initial value, not z's 100
}

TEST_F(BusyRequestsThreads, AFinalRunWhoseSolveLeftTheRunningStateEntersItsOwn) {
    // The idle processing may find the solver's worker idle, and leave its
    // running state, before the completion message runs.
    DefineFit("y");
    ASSERT_EQ(app.runningDoc, nullptr);
    CQuorvelDoc::QMRunAfterCurveFit after(doc);
    after.Execute();
    EXPECT_EQ(app.runningDoc, doc);
    EXPECT_TRUE(app.runDialog->IsVisibleFlag());
    EXPECT_EQ(app.runDialog->mode, RunDialog::kProgressMode);
    app.worker->Stop();
    Finish();
    EXPECT_EQ(app.runningDoc, nullptr);
}

// A message that lets the latched job end and waits until it has.
class EndTheJob : public QMsg {
public:
    EndTheJob(CQuorvelDoc* doc_, run_test::Latch& latch, Thread& worker) : QMsg(doc_), latch_(latch), worker_(worker) {}
    void Execute() override {
        latch_.Open();
        EXPECT_TRUE(worker_.idle.wait(20000));
    }

private:
    run_test::Latch& latch_;
    Thread& worker_;
};

TEST_F(BusyRequestsThreads, AnIdlePassThatBeganWithTheWorkerBusyKeepsTheRunningState) {
    // The job ends during the pass: what it posted last may have come after
    // the pass's last look, so only the next pass leaves the running state.
    run_test::Latch latch;
    ASSERT_TRUE(StartInRunState(*doc, new run_test::LatchedJob(latch), nullptr));
    app.PostMsg(new EndTheJob(doc, latch, *app.worker));
    app.OnIdle(1);
    EXPECT_FALSE(app.worker->IsBusy());
    EXPECT_EQ(app.runningDoc, doc);
    app.OnIdle(1);
    EXPECT_EQ(app.runningDoc, nullptr);
}

}  // namespace
