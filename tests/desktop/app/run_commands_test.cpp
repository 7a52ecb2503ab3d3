// The document's Run command end to end on the worker: the graph window
// that shows the run, run numbers with plain, overlaying and locked
// windows, refusals, the 500 ms wait before the running state, and closing
// a running document.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "desktop/document/editor/equation_frame.h"
#include "desktop/runs/run_commands.h"
#include "desktop/runs/run_state.h"
#include "resources/resource_ids.h"
#include "tests/desktop/app/run_fixture.h"

namespace {

using run_test::LatchedJob;

// These tests drive the Run command through the fixture: a job goes to the worker, its messages
// wait in the application's queue, and idle processing hands the finished run to a graph window.
// Window contents are therefore checked after Finish, while the running state, the dialog and
// refusals are checked right after the call that causes them. Where a test must decide when a job
// ends, it starts a LatchedJob in place of a real run. Run numbers count within a window, which is
// why replaced runs start again at 1.
constexpr char kDecay[] = "x' = -x\nINIT x = 1\nSTOPTIME = 2\nDT = 0.1\n";
// A run that lasts until it is stopped, storing a row now and then.
constexpr char kEndless[] = "x' = -x\nINIT x = 1\nSTOPTIME = 1e9\nDT = 0.01\nDTOUT = 100\n";

class RunCommandThreads : public run_test::RunFixture {};

TEST_F(RunCommandThreads, APlainWindowNumbersEveryRunOneAndOverlayingKeepsCounting) {
    Compile(kDecay);
    Run();
    ASSERT_EQ(doc->graphWindows.size(), 1u);
    COutputFrame* frame = doc->graphWindows.front();
    EXPECT_EQ(Numbers(frame), (std::vector<int>{1}));
    Run();
    EXPECT_EQ(Numbers(frame), (std::vector<int>{1}));
    EXPECT_EQ(doc->continuableRun, 1);

    // The window still holds run 1 when overlaying is switched on, so the next two runs are added
    // as 2 and 3 instead of replacing it.
    frame->overlay = true;
    Run();
    Run();
    EXPECT_EQ(Numbers(frame), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(doc->graphWindows.size(), 1u);
    EXPECT_TRUE(doc->pendingRuns.empty());
    EXPECT_EQ(boxes.Shown().size(), 0u);
}

TEST_F(RunCommandThreads, ALockedWindowOfModelVariablesGetsAnUnlockedDuplicateThatTakesTheRun) {
    Compile(kDecay);
    Run();
    Run();
    COutputFrame* locked = doc->graphWindows.front();
    locked->locked = true;
    // Overlaying is set on the locked window to show that the duplicate does not inherit it. Had
    // it done so, the copy would keep run 1 beside the new one.
    locked->overlay = true;
    Run();
    ASSERT_EQ(doc->graphWindows.size(), 2u);
    // Picks whichever window is not the locked one, so the test does not depend on where the
    // document inserts a new window in its list.
    COutputFrame* copy = doc->graphWindows.front() == locked ? doc->graphWindows.back() : doc->graphWindows.front();
    EXPECT_EQ(Numbers(locked), (std::vector<int>{1}));
    EXPECT_FALSE(copy->locked);
    EXPECT_FALSE(copy->overlay);
    // The copy started with the locked window's run and replaced it.
    EXPECT_EQ(Numbers(copy), (std::vector<int>{2}));
    EXPECT_EQ(copy->tab.GetCurrentPage()->yVars.size(), locked->tab.GetCurrentPage()->yVars.size());
}

TEST_F(RunCommandThreads, TenDisplayedVariablesAndNoWindowGiveANewWindowWithTheFirstEight) {
    std::string equations = "STOPTIME = 1\n";
    for (int i = 1; i <= 10; ++i) equations += "v" + std::to_string(i) + " = TIME * " + std::to_string(i) + "\n";
    Compile(equations);
    Run();
    ASSERT_EQ(doc->graphWindows.size(), 1u);
    COutputFrame* frame = doc->graphWindows.front();
    const std::vector<YVarID>& vars = frame->tab.GetCurrentPage()->yVars;
    ASSERT_EQ(vars.size(), 8u);
    for (size_t i = 0; i < vars.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(vars[i].text(), "v" + std::to_string(i + 1));
        // Only v1 and v2 start out shown. The axes alternate by index, so v1, v3, v5 and v7 are on
        // the left and v2, v4, v6 and v8 on the right.
        EXPECT_EQ(vars[i].shown, i < 2);
        EXPECT_EQ(vars[i].rightAxis, i % 2 == 1);
    }
    EXPECT_TRUE(doc->IsModified());
    // Only what the window shows, TIME first, was stored.
    ASSERT_EQ(frame->runs.size(), 1u);
    // The leading :: is needed because the fixture has a method named Run, which hides the class
    // of that name inside a test body.
    const ::Run& run = *frame->runs.front();
    // Eight window variables plus TIME make nine results; v9 and v10 were computed by the model
    // but not kept.
    ASSERT_EQ(run.results.size(), 9u);
    EXPECT_EQ(run.results[0].id->text(), "TIME");
    EXPECT_EQ(frame->GetTitleText(), "Run 1: v1, v2 vs. TIME");
}

TEST_F(RunCommandThreads, AModelWithoutVariablesIsRefusedWithString276) {
    Compile("a = 1\nb = 2\n");
    boxes.Expect("Cannot run model because no variables have been defined.", ui::Button::Ok);
    doc->RunModel();
    EXPECT_FALSE(app.worker->IsBusy());
    EXPECT_TRUE(doc->graphWindows.empty());
    // Draining the queue shows that the refusal left no message behind that could still commit a
    // run.
    Idle();
    EXPECT_TRUE(doc->pendingRuns.empty());
}

TEST_F(RunCommandThreads, ABusyWorkerRefusesTheRunNamingBothDocuments) {
    Compile(kDecay);
    doc->SetTitle("a");
    CQuorvelDoc other;
    other.SetTitle("b");
    run_test::Latch latch;
    ASSERT_TRUE(app.worker->Start(new LatchedJob(latch)));
    // The job was started directly on the worker, which does not record a running document, so the
    // test names one itself for the message to quote.
    app.runningDoc = &other;
    boxes.Expect("Cannot run \"a\" because \"b\" is already running.", ui::Button::Ok);
    doc->RunModel();
    EXPECT_TRUE(doc->graphWindows.empty());
    // Cleared before the queue runs and before `other` is destroyed at the end of the test, so
    // that the application keeps no pointer to it.
    app.runningDoc = nullptr;
    // The latch has to be open before Finish, which waits for the worker, and the job must have
    // ended before the latch goes out of scope, as it holds a reference to it.
    latch.Open();
    Finish();
}

TEST_F(RunCommandThreads, TheRunningStateComesOnlyAfterFiveHundredMillisecondsAndGoesWhenTheWorkerIsIdle) {
    Compile(kDecay);
    doc->OnEquations();
    ASSERT_NE(doc->equationsWindow, nullptr);
    ui::ButtonCtrl& runButton = doc->equationsWindow->runButton;

    // A job that is over at once: no dialog, nothing disabled.
    run_test::Latch open;
    // Opened before the job starts, so its wait returns at once and the worker is idle well within
    // the 500 ms.
    open.Open();
    ASSERT_TRUE(StartJob(new LatchedJob(open)));
    WaitThenEnterRunState(doc, nullptr);
    EXPECT_EQ(app.runningDoc, nullptr);
    EXPECT_FALSE(app.runDialog->IsVisibleFlag());
    EXPECT_TRUE(runButton.IsWindowEnabled());
    Finish();

    // A job held past the wait: the running state until the idle
    // processing finds the worker idle.
    run_test::Latch latch;
    ASSERT_TRUE(StartJob(new LatchedJob(latch)));
    WaitThenEnterRunState(doc, nullptr);
    EXPECT_EQ(app.runningDoc, doc);
    EXPECT_TRUE(app.runDialog->IsVisibleFlag());
    EXPECT_TRUE(app.runDialog->IsTimerRunning());
    EXPECT_EQ(app.runDialog->GetWindowText(), "Running Model1...");
    EXPECT_FALSE(runButton.IsWindowEnabled());
    // An idle pass while the job is still held must leave the running state alone; only an idle
    // worker ends it.
    Idle();
    EXPECT_EQ(app.runningDoc, doc);  // still busy
    latch.Open();
    Finish();
    EXPECT_EQ(app.runningDoc, nullptr);
    EXPECT_FALSE(app.runDialog->IsVisibleFlag());
    EXPECT_TRUE(runButton.IsWindowEnabled());
}

TEST_F(RunCommandThreads, AShortRunNeverShowsTheDialog) {
    Compile(kDecay);
    doc->RunModel();
    // Checked before Finish, because the wait happens inside RunModel: had the dialog come up, it
    // would still be visible here.
    EXPECT_EQ(app.runningDoc, nullptr);
    EXPECT_FALSE(app.runDialog->IsVisibleFlag());
    Finish();
    EXPECT_EQ(Numbers(doc->graphWindows.front()), (std::vector<int>{1}));
}

TEST_F(RunCommandThreads, ARunStoppedByTheUserIsCommittedWithItsRowsAndNoQuestion) {
    Compile(kEndless);
    doc->RunModel();  // waits 500 ms, then the running state
    EXPECT_EQ(app.runningDoc, doc);
    EXPECT_TRUE(app.runDialog->IsVisibleFlag());
    app.runDialog->OnCancel();  // the Esc key: Stop
    Finish();
    ASSERT_EQ(doc->graphWindows.size(), 1u);
    const COutputFrame* frame = doc->graphWindows.front();
    ASSERT_EQ(Numbers(frame), (std::vector<int>{1}));
    const ::Run& run = *frame->runs.front();
    // A run that is not ok but has no error flags is one the user stopped. A floating-point
    // failure sets flags as well and would bring up the retry question.
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.errorFlags, 0);
    EXPECT_GE(run.matrix.rows, 1);
    EXPECT_GT(run.steps, 0);
    EXPECT_EQ(app.runningDoc, nullptr);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(RunCommandThreads, ClosingARunningDocumentStopsItsJobWaitsAndDropsItsMessages) {
    Compile(kEndless);
    doc->RunModel();
    ASSERT_EQ(app.runningDoc, doc);
    doc->DeleteContents();
    EXPECT_FALSE(app.worker->IsBusy());
    EXPECT_EQ(app.runningDoc, nullptr);
    EXPECT_FALSE(app.runDialog->IsVisibleFlag());
    {
        // The queue is shared with the worker, so it is walked under its lock; the block ends the
        // lock before Idle works on the same queue.
        sys::SectionLock lock(app.queueLock);
        for (QMsg* message : app.queue) EXPECT_NE(message->doc, doc);
    }
    Idle();
    EXPECT_TRUE(doc->pendingRuns.empty());
    // The window was made when the run started, but the run would have reached it through the
    // dropped messages, so it stays empty.
    EXPECT_TRUE(doc->graphWindows.front()->runs.empty());
}

TEST_F(RunCommandThreads, TheShippedExponentialDecayExampleRunsIntoANewGraphWindow) {
    ASSERT_TRUE(doc->OnOpenDocument(std::string(QUORVEL_SOURCE_DIR) + "/examples/exponential-decay.qvl"));
    doc->RunModel();  // compiles first
    Finish();
    ASSERT_EQ(doc->graphWindows.size(), 1u);
    const COutputFrame* frame = doc->graphWindows.front();
    ASSERT_EQ(Numbers(frame), (std::vector<int>{1}));
    const ::Run& run = *frame->runs.front();
    ASSERT_FALSE(run.results.empty());
    EXPECT_EQ(run.results[0].id->text(), "TIME");
    const ::Run::Result* amount = const_cast<::Run&>(run).findResult(SymID(&Symbol("amount")));
    ASSERT_NE(amount, nullptr);
    // The matrix is stored row by row, so the last row begins at (rows - 1) * cols. Column 0 is
    // TIME, the first result.
    const float* last = run.matrix.data + size_t(run.matrix.rows - 1) * size_t(run.matrix.cols);
    EXPECT_NEAR(last[0], 10.0, 1e-5);
    // The decay gives 100 * exp(-5), about 0.674, at time 10.
    EXPECT_NEAR(last[amount->firstColumn], 100 * std::exp(-5.0), 1e-5);
    const std::string caption = frame->GetWindowText();
    // The rate amount' is a displayed variable of its own, second in
    // symbol order, so it is shown too (on the right axis).
    const std::string suffix = "Run 1: amount, amount' vs. TIME";
    // Without this check a caption shorter than the suffix would wrap the unsigned subtraction
    // below, and substr would throw.
    ASSERT_GE(caption.size(), suffix.size());
    EXPECT_EQ(caption.substr(caption.size() - suffix.size()), suffix) << caption;
}

}  // namespace
