// The Boundary Value ODE command: the dialog, the solve on the worker in the
// running state, the completion message and what it shows, and a start the
// busy worker refuses.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <vector>

#include "desktop/document/file/var_ids.h"
#include "desktop/runs/tools/run_after.h"
#include "desktop/runs/run_state.h"
#include "desktop/runs/tools/bvp_dialog.h"
#include "resources/resource_ids.h"
#include "tests/desktop/runs/job_fixture.h"
#include "tests/desktop/runs/solver_fixture.h"
#include "tests/support/platform/scripted_dialogs.h"

namespace {

// The solution is y = v0 * sin(t), where v0 is INIT v, so the value that meets a condition on y
// can be worked out by hand. w follows y without being a condition, which lets the tests see
// whether it is left alone.
constexpr const char kOscillator[] =
    "METHOD RK4\nSTARTTIME = 0\nSTOPTIME = 10\nDT = 0.01\ny' = v\nv' = -y\nINIT y = 0\nINIT v = 1\nw = 2 * y\n";

class BVPCommandThreads : public runs_test::SolverTest {
protected:
    void SetUp() override {
        SolverTest::SetUp();
        Compile(kOscillator);
    }
    void TearDown() override {
        // The services were built from the worker and the dialog, which the base TearDown deletes,
        // so they have to go first.
        services_.reset();
        SolverTest::TearDown();
    }
    // Asks the dialog for y(time) = 1 with the unknown INIT v.
    static void AskForYAt(BVPDialog& d, const char* time) {
        d.variables.SetCurSel(runs_test::Find(d.variables, "y"));
        d.value.SetWindowText("1");
        d.time.SetWindowText(time);
        d.PressButton(IDC_BVP_ADD_CONDITION);
        d.available.SelectByUser(runs_test::Find(d.available, "INIT v"));
        d.PressButton(IDC_BVP_ADD_UNKNOWN);
    }
    // The dialog asks for y(1) = 1 with the unknown INIT v on [0, 10].
    void ExpectDialog() {
        // Only registers the script. It runs later, when the command opens the dialog, so this
        // must be called before the command.
        dialogs.Expect(IDD_BOUNDARY_VALUE, [](ui::Dialog& base) {
            auto& d = static_cast<BVPDialog&>(base);
            AskForYAt(d, "1");
            d.maximum.SetWindowText("10");
            d.tolerance.SetWindowText("1e-6");
            d.PressButton(IDOK);
        });
    }
    template <class T>
    std::vector<T*> Posted() const {
        // The pointers are borrowed from the application's message list, and they become invalid
        // once ClearPosted deletes the messages.
        std::vector<T*> found;
        for (QMsg* m : app.posted)
            if (auto* t = dynamic_cast<T*>(m)) found.push_back(t);
        return found;
    }

    test_support::ScriptedDialogs dialogs;
    std::unique_ptr<WorkerServices> services_ = std::make_unique<WorkerServices>(*worker, *dialog);
};

TEST_F(BVPCommandThreads, SolvesOnTheWorkerInTheRunningStateAndPostsTheCompletion) {
    ExpectDialog();
    // Returns as soon as the solve has been handed to the worker. The messages it posts stay
    // queued until the test executes them, so the running state can be examined here without
    // racing the solve.
    ASSERT_TRUE(doc.ExecuteCommand(ID_MODULE_BOUNDARY_VALUE));
    EXPECT_EQ(app.runningDoc, &doc);
    EXPECT_TRUE(dialog->IsWindowVisible());
    EXPECT_EQ(dialog->mode, RunDialog::kStatusMode);
    EXPECT_TRUE(doc.IsModified());
    ASSERT_TRUE(worker->idle.wait(20000));
    // y(1) = v0 * sin(1) = 1 needs v0 = 1 / sin(1) = 1.188395. The allowed relative error of 1e-5
    // is wider than the tolerance of 1e-6 entered in the dialog.
    EXPECT_NEAR(Param("v"), 1.188395, 1.188395 * 1e-5);
    // The condition lies at time 1, but the model must come back with the STOPTIME it had before
    // the solve.
    EXPECT_EQ(Param("STOPTIME"), 10);
    EXPECT_GE(dialog->runCounter.load(), 3);
    EXPECT_TRUE(Errors().empty());
    ASSERT_EQ(Posted<CQuorvelDoc::QMRunAfterBVP>().size(), 1u);
    std::vector<VarID*> vars;
    Posted<CQuorvelDoc::QMRunAfterBVP>()[0]->collect(vars);
    ASSERT_EQ(vars.size(), 1u);
    EXPECT_TRUE(vars[0]->equals(SymID(Sym("y"))));
    // collect hands over newly made ids, so the caller deletes them.
    for (VarID* v : vars) delete v;

    // The completion message shows the condition variable and runs the
    // model once more, to the old STOPTIME, with the solution.
    CQuorvelDoc::QMRunAfterBVP* after = Posted<CQuorvelDoc::QMRunAfterBVP>()[0];
    // Taken before the completion message runs, so that the search below starts with the messages
    // of the new run and does not execute the completion a second time.
    const size_t next = app.posted.size();
    after->Execute();
    EXPECT_TRUE(Called("ShowRunSet(y)"));
    EXPECT_EQ(dialog->mode, RunDialog::kProgressMode);
    ASSERT_TRUE(worker->idle.wait(20000));
    const RCPtr<::Run> final = ExecuteUntilPendingRun(next);
    ASSERT_TRUE(final);
    EXPECT_TRUE(final->ok);
    ASSERT_GT(final->matrix.rows, 0);
    EXPECT_NEAR(final->matrix(final->matrix.rows - 1, 0), 10, 1e-3);
}

TEST_F(BVPCommandThreads, ABusyWorkerRefusesTheSolveBeforeTheDialogAndTheModelStaysAsItWas) {
    std::atomic<bool> started{false};
    // Keeps the worker occupied until Stop is called. The empty name in the expected text belongs
    // to this job.
    ASSERT_TRUE(worker->Start(runs_test::StoppableJob(started)));
    const uint32_t flags = Sym("y")->flags;
    boxes.Expect("Cannot run \"Model1\" because \"\" is already running.", ui::Button::Ok);
    // No dialog script is registered, because the refusal has to come before the dialog would
    // open.
    doc.OnBoundaryValueODE();
    EXPECT_EQ(app.runningDoc, nullptr);
    EXPECT_FALSE(dialog->IsWindowVisible());
    EXPECT_EQ(Param("STOPTIME"), 10);
    EXPECT_EQ(Sym("y")->flags, flags);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.bvpInfo, nullptr);
    EXPECT_EQ(PostedOf<CQuorvelDoc::QMRunAfter>(), 0);
    worker->Stop();
    // The job refers to the local flag, so it must have ended before the test returns.
    ASSERT_TRUE(worker->idle.wait(20000));
}

TEST_F(BVPCommandThreads, AJobStartedWhileTheDialogIsOpenRefusesTheSolveBeforeItsEvaluator) {
    // A script may start a run while the dialog's own loop runs.
    std::atomic<bool> started{false};
    dialogs.Expect(IDD_BOUNDARY_VALUE, [&](ui::Dialog& base) {
        // The worker was free when the command began and becomes busy only here, inside the
        // dialog. The command therefore has to check again after OK, before it changes STOPTIME or
        // any symbol's flags.
        ASSERT_TRUE(worker->Start(runs_test::StoppableJob(started)));
        auto& d = static_cast<BVPDialog&>(base);
        AskForYAt(d, "3");
        d.PressButton(IDOK);
    });
    const uint32_t yFlags = Sym("y")->flags, wFlags = Sym("w")->flags;
    boxes.Expect("Cannot run \"Model1\" because \"\" is already running.", ui::Button::Ok);
    doc.OnBoundaryValueODE();
    ASSERT_NE(doc.bvpInfo, nullptr);  // the dialog stored its settings
    EXPECT_EQ(app.runningDoc, nullptr);
    EXPECT_EQ(Param("STOPTIME"), 10);
    EXPECT_EQ(Sym("y")->flags, yFlags);
    EXPECT_EQ(Sym("w")->flags, wFlags);
    EXPECT_EQ(PostedOf<CQuorvelDoc::QMRunAfter>(), 0);
    worker->Stop();
    ASSERT_TRUE(worker->idle.wait(20000));
}

TEST_F(BVPCommandThreads, ACancelledDialogStartsNothing) {
    dialogs.Expect(IDD_BOUNDARY_VALUE, [](ui::Dialog& d) { d.PressButton(IDCANCEL); });
    doc.OnBoundaryValueODE();
    EXPECT_EQ(app.runningDoc, nullptr);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.bvpInfo, nullptr);
}

using RunAfterBVP = runs_test::SolverTest;

TEST_F(RunAfterBVP, CollectsEachConditionVariableOnceInSymbolOrder) {
    Compile(kOscillator);
    BVPInfo info;
    // Each entry is variable, value, time. w is listed twice and ahead of y, so both the removal
    // of duplicates and the ordering show in the result.
    info.conds = {{Sym("w"), 1, 1}, {Sym("y"), 1, 2}, {Sym("w"), 0, 3}};
    doc.SetBVPInfo(info);
    CQuorvelDoc::QMRunAfterBVP message(&doc);
    std::vector<VarID*> vars;
    message.collect(vars);
    ASSERT_EQ(vars.size(), 2u);
    // The order follows the symbols' indexes in the compiled model, so the test looks it up
    // instead of assuming which variable comes first.
    const bool yFirst = doc.model->find("y") < doc.model->find("w");
    EXPECT_TRUE(vars[0]->equals(SymID(Sym(yFirst ? "y" : "w"))));
    EXPECT_TRUE(vars[1]->equals(SymID(Sym(yFirst ? "w" : "y"))));
    EXPECT_EQ(static_cast<SymID*>(vars[0])->kind, SymID::kPlain);
    for (VarID* v : vars) delete v;
}

}  // namespace
