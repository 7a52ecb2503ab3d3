// Batch runs on the worker: separate runs over a series, means with and
// without the standard deviation, custom batches, floating-point
// exceptions and their retry, Stop, runs of another length, and progress.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "desktop/document/common/expression_helpers.h"
#include "desktop/document/param_value.h"
#include "desktop/runs/batch_runs.h"
#include "desktop/runs/multi_run.h"
#include "tests/desktop/app/run_fixture.h"

namespace {

// Runs small models in batches through BatchRun, then checks the runs in the first graph window,
// the message boxes and the state left in the document. A custom spec's step gets the run's index
// and may set parameters, throw or stop the worker; with a null spec the batch comes from the
// series and batchKind stored in the document. Expected boxes are queued before the batch starts,
// and results are read after Finish. In the linear model y at the last row equals a, and DT 0.5 up
// to 1 gives three rows.
constexpr char kLinear[] = "a = 1\ny = a * TIME\nSTOPTIME = 1\nDT = 0.5\n";
// Overflows before t = 2 once a is 1, not while it is 0.1.
constexpr char kBlowUp[] = "a = 0.1\nx' = a * x * x\nINIT x = 1\nDT = 0.02\nSTOPTIME = 2\n";

// Takes the reduced DT as text with six decimals, as in "0.010000" when 0.02 is halved.
std::string Question(int flags, const std::string& value) {
    return FPExceptionMessage(flags) +
           "\nPress 'No' to stop the run so you can check your equations for conditions which could cause that "
           "error.\nPress 'Yes' to reduce DT to " +
           value + " and automatically run the model again.\nIf DT gets too small, you could run ouf of memory to "
           "calculate all of the points.";
}

// Adds a builder for custom batches and readers for the values and titles of a window's runs.
class BatchThreads : public run_test::RunFixture {
protected:
    // A custom batch of that kind whose parameters the step sets.
    std::shared_ptr<const CustomBatchSpec> Custom(int count, int kind, std::function<void(int)> step) {
        // Filled while still mutable, then returned as a pointer to const, so the kind and step
        // stay fixed once a test holds the spec.
        auto spec = std::make_shared<CustomBatchSpec>();
        spec->count = count;
        spec->kind = kind;
        spec->setParameters = std::move(step);
        return spec;
    }
    // The value of y (column `column`) in the last row of a window's run.
    static float Last(const ::Run& run, int column) {
        // The matrix is stored row by row: with 3 rows and 2 columns, column 1 of the last row is
        // element 2 * 2 + 1 = 5. The run must have at least one row, or the index wraps round.
        return run.matrix.data[size_t(run.matrix.rows - 1) * size_t(run.matrix.cols) + size_t(column)];
    }
    static std::vector<std::string> Titles(const COutputFrame* frame) {
        std::vector<std::string> titles;
        // The leading :: is needed: inside a fixture the plain name Run finds testing::Test's own
        // member function.
        for (const RCPtr<::Run>& run : frame->runs) titles.push_back(run->title);
        return titles;
    }
    // Sets a through the queued refresh, as a custom batch would.
    void SetA(double value) { doc->SetParam(&Symbol("a"), value, true); }
};

TEST_F(BatchThreads, SeparateRunsOverASeriesAreTitledWithTheValueAndTheParameterIsRestored) {
    Compile(kLinear);
    ParamRecord* a = doc->FindParam("a");
    ASSERT_NE(a, nullptr);
    SeriesSpec spec;
    spec.count = 3;
    spec.initial = 1;
    spec.final = 2;
    // Three values from 1 to 2 lie 0.5 apart, which gives the titles 1, 1.5 and 2.
    doc->SetSeriesSpec(a, spec, true);
    doc->batchKind = CQuorvelDoc::kBatchSeparate;
    ASSERT_TRUE(BatchRun(*doc, nullptr));
    EXPECT_EQ(app.runningDoc, doc);  // at once for a batch
    Finish();
    const COutputFrame* frame = doc->graphWindows.front();
    EXPECT_EQ(Numbers(frame), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Titles(frame), (std::vector<std::string>{"1", "1.5", "2"}));
    // The last run has a = 2, so y at TIME 1 is 2 * 1. The parameter itself must be back at 1
    // afterwards.
    EXPECT_FLOAT_EQ(Last(*frame->runs.back(), 1), 2.0f);
    EXPECT_EQ(Symbol("a").param(), 1);
    EXPECT_EQ(doc->continuableRun, 0);
    EXPECT_EQ(app.runningDoc, nullptr);
}

TEST_F(BatchThreads, TheMeanAndStandardDeviationOfTwoRuns) {
    Compile(kLinear);
    const auto spec = Custom(2, CQuorvelDoc::kBatchMeanSD, [this](int i) { SetA(i == 0 ? 1 : 3); });
    ASSERT_TRUE(BatchRun(*doc, spec));
    Finish();
    const COutputFrame* frame = doc->graphWindows.front();
    ASSERT_EQ(Titles(frame), (std::vector<std::string>{"mean", "mean-sd", "mean+sd"}));
    EXPECT_EQ(Numbers(frame), (std::vector<int>{1, 2, 3}));
    // At TIME 1, y is 1 and 3.
    EXPECT_NEAR(Last(RunAt(frame, 0), 1), 2.0, 1e-6);
    // The deviation is the sample one, dividing by n - 1: the values 1 and 3 lie 1 from their
    // mean, so it is sqrt((1 + 1) / 1). Dividing by n would give 1 instead.
    EXPECT_NEAR(Last(RunAt(frame, 1), 1), 2 - std::sqrt(2.0), 1e-5);
    EXPECT_NEAR(Last(RunAt(frame, 2), 1), 2 + std::sqrt(2.0), 1e-5);
    EXPECT_FLOAT_EQ(Last(RunAt(frame, 2), 0), 1.0f);  // the time column
}

TEST_F(BatchThreads, NoParameterWithTenRunsAndTheMeanShowsOneMeanRun) {
    Compile(kLinear);
    // With no parameter to vary, the initial and final value of 0 must not reach a: it stays 1, so
    // ten equal runs average to y = 1, where a = 0 would give 0.
    doc->SetSeriesSpec(nullptr, SeriesSpec{SeriesSpec::kArithmetic, 10, 0, 0}, true);
    doc->batchKind = CQuorvelDoc::kBatchMean;
    ASSERT_TRUE(BatchRun(*doc, nullptr));
    Finish();
    const COutputFrame* frame = doc->graphWindows.front();
    ASSERT_EQ(Titles(frame), (std::vector<std::string>{"mean"}));
    EXPECT_NEAR(Last(RunAt(frame, 0), 1), 1.0, 1e-6);
}

TEST_F(BatchThreads, TheCustomBatchSetsUpEveryRunAndAFailureEndsTheJob) {
    Compile(kLinear);
    std::vector<int> indexes;
    int progressAtTwo = -1;
    const auto spec = Custom(4, CQuorvelDoc::kBatchSeparate, [&](int i) {
        indexes.push_back(i);
        // Asked while the third run is being set up: two of four runs are done, which is 500 in
        // thousandths.
        if (i == 2) app.worker->QueryProgress(progressAtTwo);
    });
    ASSERT_TRUE(BatchRun(*doc, spec));
    Finish();
    EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(progressAtTwo, 500);
    EXPECT_EQ(Numbers(doc->graphWindows.front()), (std::vector<int>{1, 2, 3, 4}));

    const auto failing = Custom(3, CQuorvelDoc::kBatchSeparate, [](int i) {
        // Thrown while the second run is being set up, so one run exists by then. The exception's
        // text is what the box shows.
        if (i == 1) throw std::runtime_error("setParameters failed");
    });
    boxes.Expect("setParameters failed", ui::Button::Ok);
    ASSERT_TRUE(BatchRun(*doc, failing));
    Finish();
    // The run made before the failure is committed.
    EXPECT_EQ(Numbers(doc->graphWindows.front()), (std::vector<int>{1}));
}

TEST_F(BatchThreads, AnOverflowInTheThirdRunPostsTheMeanOfTwoThenAsks) {
    Compile(kBlowUp);
    // The exact solution is x = 1 / (1 - a * t). With a = 1 it grows without bound at t = 1,
    // inside the run; with a = 0.1 that happens at t = 10, well past STOPTIME.
    const auto spec = Custom(5, CQuorvelDoc::kBatchMean, [this](int i) { SetA(i == 2 ? 1 : 0.1); });
    boxes.Expect(Question(2, "0.010000"), ui::Button::No);
    ASSERT_TRUE(BatchRun(*doc, spec));
    Finish();
    const COutputFrame* frame = doc->graphWindows.front();
    ASSERT_EQ(Titles(frame), (std::vector<std::string>{"mean"}));
    // From 0 to 2 in steps of 0.02 is 100 steps plus the initial row.
    EXPECT_EQ(RunAt(frame, 0).matrix.rows, 101);  // two whole runs
    EXPECT_EQ(Symbol("DT").param(), 0.02);
}

TEST_F(BatchThreads, SeparateRunsUpToTheOverflowAreDrawnAndYesRunsTheBatchAgainReduced) {
    Compile(kBlowUp);
    const auto spec = Custom(5, CQuorvelDoc::kBatchSeparate, [this](int i) { SetA(i == 2 ? 1 : 0.1); });
    // Two questions follow one another: Yes halves DT from 0.02 to 0.01 and repeats the batch,
    // whose third run overflows again; No then declines 0.005, so DT stays at 0.01.
    boxes.Expect(Question(2, "0.010000"), ui::Button::Yes);
    boxes.Expect(Question(2, "0.005000"), ui::Button::No);
    ASSERT_TRUE(BatchRun(*doc, spec));
    Finish();
    EXPECT_EQ(boxes.Pending(), 0u);
    EXPECT_EQ(Symbol("DT").param(), 0.01);
    // Only the second batch's three runs, the failed one included.
    EXPECT_EQ(Numbers(doc->graphWindows.front()), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(doc->pendingRuns.empty());
    // The counter started again for the second batch before it counted.
    EXPECT_EQ(app.runDialog->runCounter.load(), 3);
}

TEST_F(BatchThreads, ASeriesOverDTOffersNoReduction) {
    Compile("x' = x * x\nINIT x = 1\nDT = 0.02\nSTOPTIME = 2\n");
    SeriesSpec spec{SeriesSpec::kArithmetic, 2, 0.02, 0.04};
    doc->SetSeriesSpec(doc->FindParam("DT"), spec, true);
    doc->batchKind = CQuorvelDoc::kBatchSeparate;
    // DT is the parameter the series sets, so the box carries the plain message with an Ok button
    // and no offer to halve it. The first run, at 0.02, already overflows near t = 1, so the run
    // at 0.04 is never made.
    boxes.Expect(FPExceptionMessage(2), ui::Button::Ok);
    ASSERT_TRUE(BatchRun(*doc, nullptr));
    Finish();
    EXPECT_EQ(Numbers(doc->graphWindows.front()), (std::vector<int>{1}));
    EXPECT_EQ(Symbol("DT").param(), 0.02);
}

TEST_F(BatchThreads, StopInTheThirdOfFiveRunsCommitsWithoutAQuestion) {
    Compile(kLinear);
    // Both kinds run on the same document, so the second pass also shows that the mean replaces
    // the three separate runs of the first.
    for (int kind : {CQuorvelDoc::kBatchSeparate, CQuorvelDoc::kBatchMean}) {
        SCOPED_TRACE(kind);
        const auto spec = Custom(5, kind, [this](int i) {
            if (i == 2) app.worker->Stop();
        });
        ASSERT_TRUE(BatchRun(*doc, spec));
        Finish();
        const COutputFrame* frame = doc->graphWindows.front();
        if (kind == CQuorvelDoc::kBatchSeparate) {
            ASSERT_EQ(Numbers(frame), (std::vector<int>{1, 2, 3}));
            EXPECT_FALSE(RunAt(frame, 2).ok);
            // A stopped run is marked not ok but has no error flags, which tells it apart from one
            // ended by a floating-point exception.
            EXPECT_EQ(RunAt(frame, 2).errorFlags, 0);
        } else {
            ASSERT_EQ(Titles(frame), (std::vector<std::string>{"mean"}));
        }
    }
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(BatchThreads, RunsOfAnotherLengthAreNotCombined) {
    Compile(kLinear);
    // The first run has 3 rows (0, 0.5, 1) and the second, up to 2, has 5, so they cannot be
    // averaged point by point.
    const auto spec = Custom(3, CQuorvelDoc::kBatchMeanSD,
                                        [this](int i) { doc->SetParam(&Symbol("STOPTIME"), i == 0 ? 1 : 2, true); });
    boxes.Expect("Vector dimensions changed during multiple runs.", ui::Button::Ok);
    ASSERT_TRUE(BatchRun(*doc, spec));
    Finish();
    const COutputFrame* frame = doc->graphWindows.front();
    // Just the first run was combined, so the window gets a mean without the two deviation curves,
    // although the batch asked for them.
    ASSERT_EQ(Titles(frame), (std::vector<std::string>{"mean"}));
    EXPECT_EQ(RunAt(frame, 0).matrix.rows, 3);
}

TEST_F(BatchThreads, WithoutAStoredSeriesNothingIsPosted) {
    Compile(kLinear);
    doc->SetSeriesSpec(doc->FindParam("a"), SeriesSpec{SeriesSpec::kArithmetic, 3, 1, 2}, true);
    // Removes the series stored just above. BatchRun still returns true, and the batch must end
    // with an empty window and the running state left.
    doc->series.clear();
    ASSERT_TRUE(BatchRun(*doc, nullptr));
    Finish();
    EXPECT_TRUE(doc->graphWindows.front()->runs.empty());
    EXPECT_EQ(app.runningDoc, nullptr);
}

}  // namespace
