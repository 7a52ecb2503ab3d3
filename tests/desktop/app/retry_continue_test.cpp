// Runs that raise floating-point exceptions and the retry question, and
// Compute > Continue: its enabling, continuations replacing the window's
// run, and floating-point exceptions in a continuation.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "desktop/document/common/expression_helpers.h"
#include "desktop/runs/single_run.h"
#include "resources/resource_ids.h"
#include "tests/desktop/app/run_fixture.h"

namespace {

// Overflows near t = 1.
constexpr char kBlowUp[] = "x' = x * x\nINIT x = 1\nDT = 0.02\nSTOPTIME = 2\n";
constexpr char kDecay[] = "x' = -x\nINIT x = 1\nSTOPTIME = 1\nDT = 0.1\n";

// The retry question of these floating-point flags for a symbol and value.
std::string Question(int flags, const std::string& name, const std::string& value) {
    return FPExceptionMessage(flags) +
           "\nPress 'No' to stop the run so you can check your equations for conditions which could cause that "
           "error.\nPress 'Yes' to reduce " +
           name + " to " + value + " and automatically run the model again.\nIf " + name +
           " gets too small, you could run ouf of memory to calculate all of the points.";
}

class RetryThreads : public run_test::RunFixture {
protected:
    // The retry question the finished job queued, or null.
    QMRetry* QueuedRetry() {
        sys::SectionLock lock(app.queueLock);
        for (QMsg* message : app.queue)
            if (auto* retry = dynamic_cast<QMRetry*>(message)) return retry;
        return nullptr;
    }
    // Model > Run until the job has ended; its messages still wait.
    void StartAndWait() {
        doc->RunModel();
        ASSERT_TRUE(app.worker->idle.wait(20000));
    }
};

TEST_F(RetryThreads, AnOverflowProposesHalfTheStepAndNoCommitsTheFailedRunWithItsNumber) {
    Compile(kBlowUp);
    StartAndWait();
    QMRetry* retry = QueuedRetry();
    ASSERT_NE(retry, nullptr);
    EXPECT_TRUE(retry->errorFlags & 2);
    EXPECT_EQ(retry->sym, &doc->model->symbols[model::SS_DT]);
    EXPECT_EQ(retry->newValue, 0.01);
    EXPECT_EQ(retry->commitKind, CQuorvelDoc::kCommitSingle);
    boxes.Expect(Question(retry->errorFlags, "DT", "0.010000"), ui::Button::No);
    Idle();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].style, ui::MbYesNo | ui::MbDefButton2);
    ASSERT_EQ(doc->graphWindows.size(), 1u);
    const COutputFrame* frame = doc->graphWindows.front();
    ASSERT_EQ(Numbers(frame), (std::vector<int>{1}));
    const ::Run& run = *frame->runs.front();
    EXPECT_FALSE(run.ok);
    EXPECT_TRUE(run.errorFlags & 2);
    // It stopped near t = 1, where x grows without bound.
    const float lastTime = run.matrix.data[size_t(run.matrix.rows - 1) * size_t(run.matrix.cols)];
    EXPECT_NEAR(lastTime, 1.0, 0.1);
    EXPECT_EQ(Symbol("DT").param(), 0.02);
    EXPECT_EQ(doc->continuableRun, 1);
}

TEST_F(RetryThreads, YesDropsThePendingRunAndRunsAgainWithTheReducedStep) {
    Compile(kBlowUp);
    StartAndWait();
    const int flags = QueuedRetry()->errorFlags;
    // The rerun overflows as well and asks again, a step further down; its
    // messages come in the same pass of the queue.
    boxes.Expect(Question(flags, "DT", "0.010000"), ui::Button::Yes);
    boxes.Expect(Question(flags, "DT", "0.005000"), ui::Button::No);
    Idle();
    EXPECT_EQ(boxes.Pending(), 0u);
    EXPECT_EQ(Symbol("DT").param(), 0.01);
    EXPECT_TRUE(doc->IsModified());
    // Only the second run was committed, with the number of the first.
    ASSERT_EQ(doc->graphWindows.size(), 1u);
    const COutputFrame* frame = doc->graphWindows.front();
    ASSERT_EQ(Numbers(frame), (std::vector<int>{1}));
    EXPECT_GT(frame->runs.front()->matrix.rows, 75);  // DT 0.01 up to t = 1
    EXPECT_TRUE(doc->pendingRuns.empty());
    EXPECT_EQ(app.runningDoc, nullptr);
}

TEST_F(RetryThreads, AVariableStepMethodProposesATenthOfTheTolerance) {
    Compile(std::string("METHOD AUTO\nTOLERANCE = 0.01\n") + kBlowUp);
    ASSERT_TRUE(doc->IsVariableStep());
    StartAndWait();
    QMRetry* retry = QueuedRetry();
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->sym, &doc->model->symbols[model::SS_TOLERANCE]);
    boxes.Expect(Question(retry->errorFlags, "TOLERANCE", "0.001000"), ui::Button::No);
    Idle();
    EXPECT_EQ(Numbers(doc->graphWindows.front()), (std::vector<int>{1}));
}

TEST_F(RetryThreads, WithoutARetryTheTextIsShownAndTheRunsCommitted) {
    Compile(kDecay);
    Run();
    // Flags 1 and 4: strings 287, 288 and 290 with nothing between them.
    doc->SaveRun(RCPtr<::Run>(new ::Run), false);
    app.PostMsg(new QMRetry(doc, nullptr, 5, CQuorvelDoc::kCommitMultiple, nullptr, 0, false));
    boxes.Expect("Floating-point exception(s): invalid divide by zero", ui::Button::Ok);
    Idle();
    EXPECT_EQ(Numbers(doc->graphWindows.front()), (std::vector<int>{1}));
    EXPECT_EQ(doc->continuableRun, 0);
}

TEST_F(RetryThreads, ARefusedRestartIsReportedAndCommitsNothing) {
    Compile(kDecay);
    Run();
    doc->SaveRun(RCPtr<::Run>(new ::Run), false);
    symbol& dt = Symbol("DT");
    // A message whose job cannot be started.
    app.PostMsg(new QMRetry(doc, nullptr, 2, CQuorvelDoc::kCommitSingle, &dt, 0.05, true));
    boxes.Expect(Question(2, "DT", "0.050000"), ui::Button::Yes);
    boxes.Expect("Error retrying process", ui::Button::Ok);
    Idle();
    EXPECT_EQ(boxes.Shown().back().style, ui::MbIconError);
    EXPECT_TRUE(doc->pendingRuns.empty());
    EXPECT_EQ(Numbers(doc->graphWindows.front()), (std::vector<int>{1}));
}

class ContinueThreads : public run_test::RunFixture {
protected:
    bool ContinueEnabled() {
        ui::CmdUI ui(ID_COMPUTE_CONTINUE);
        doc->UpdateCommandUI(ui);
        return ui.enabled();
    }
};

TEST_F(ContinueThreads, ContinuingTwiceReplacesTheSameWindowRunAndKeepsItsNumber) {
    Compile(kDecay);
    EXPECT_FALSE(ContinueEnabled());
    EXPECT_FALSE(doc->ContinueRun());  // no run to continue
    Run();
    COutputFrame* frame = doc->graphWindows.front();
    RCPtr<::Run> first = frame->runs.front();
    ASSERT_TRUE(ContinueEnabled());
    const int rows = first->matrix.rows;
    for (double stop : {2.0, 3.0}) {
        SCOPED_TRACE(stop);
        doc->SetParam(&Symbol("STOPTIME"), stop, false);
        ASSERT_TRUE(doc->ContinueRun());
        Finish();
        ASSERT_EQ(Numbers(frame), (std::vector<int>{1}));
        EXPECT_NE(frame->runs.front().get(), first.get());
        EXPECT_GT(frame->runs.front()->matrix.rows, rows);
        EXPECT_TRUE(ContinueEnabled());
    }
    // The continued runs themselves are unchanged, and x went on decaying.
    EXPECT_EQ(first->matrix.rows, rows);
    const ::Run& last = *frame->runs.front();
    const float* lastRow = last.matrix.data + size_t(last.matrix.rows - 1) * size_t(last.matrix.cols);
    const ::Run::Result* x = const_cast<::Run&>(last).findResult(SymID(&Symbol("x")));
    ASSERT_NE(x, nullptr);
    EXPECT_NEAR(lastRow[0], 3.0, 1e-4);
    EXPECT_NEAR(lastRow[x->firstColumn], std::exp(-3.0), 1e-3);
}

TEST_F(ContinueThreads, AfterACommitOfMultipleRunsNothingIsContinued) {
    Compile(kDecay);
    Run();
    doc->SaveRun(RCPtr<::Run>(new ::Run), false);
    doc->CommitRuns(CQuorvelDoc::kCommitMultiple);
    EXPECT_EQ(doc->continuableRun, 0);
    EXPECT_FALSE(ContinueEnabled());
    EXPECT_FALSE(doc->ContinueRun());
    EXPECT_FALSE(app.worker->IsBusy());
    Run();
    EXPECT_TRUE(ContinueEnabled());
}

TEST_F(ContinueThreads, FloatingPointExceptionsOfAContinuationAreShownAndItStillReplacesTheRun) {
    Compile("x' = x * x\nINIT x = 1\nDT = 0.02\nSTOPTIME = 0.5\n");
    Run();
    COutputFrame* frame = doc->graphWindows.front();
    const int rows = frame->runs.front()->matrix.rows;
    doc->SetParam(&Symbol("STOPTIME"), 2, false);
    ASSERT_TRUE(doc->ContinueRun());
    ASSERT_TRUE(app.worker->idle.wait(20000));
    // The error comes first, then the continuation; no retry question.
    boxes.Expect("Floating-point exception(s): overflow", ui::Button::Ok);
    Idle();
    ASSERT_EQ(Numbers(frame), (std::vector<int>{1}));
    EXPECT_GT(frame->runs.front()->matrix.rows, rows);
    EXPECT_TRUE(frame->runs.front()->errorFlags & 2);
}

}  // namespace
