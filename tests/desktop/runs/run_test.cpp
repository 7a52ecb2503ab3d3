// Runs: the engine run into a run with its results and timing, continuation,
// errors, layouts, labels, and the datasets its results serve.
#include "desktop/runs/run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "desktop/document/common/qmsg.h"
#include "desktop/document/datasets/fft_dataset.h"
#include "desktop/document/file/var_ids.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/runs/worker.h"
#include "desktop/windows/nullcline_dataset.h"
#include "platform/sys/tick_clock.h"
#include "tests/desktop/runs/job_fixture.h"
#include "tests/support/desktop/recording_services.h"
#include "tests/support/platform/scripted_message_boxes.h"
#include "tests/support/platform/temp_profile.h"

namespace {

// Every reading of the clock is 250 ms after the one before.
std::atomic<uint32_t> ticks{0};
// A run that reads the clock once at its start and once at its end measures 250 ms, which is where
// the 0.25 seconds expected below come from. The counter is atomic because the worker tests run
// the engine, and with it the clock, off the main thread.
uint32_t SteppingTicks() { return ticks += 250; }

// Tests call Compile first, then Execute. Until Compile succeeds, m is null and Sym and Execute
// would dereference it. Afterwards m only borrows the document's model, so it must not be deleted
// or used after the document drops that model.
class RunTest : public testing::Test {
protected:
    // Compiles the text and stores TIME and the named symbols.
    void Compile(const std::string& text, const std::vector<std::string>& stored) {
        doc.equations->text = text;
        // A failed assertion returns from this helper only. The failure is recorded, m keeps its
        // former value and the calling test goes on.
        ASSERT_TRUE(doc.Compile(false));
        m = doc.model;
        // Drops the store marks left by the compile, so the columns of the next run are exactly
        // TIME and the names in the list.
        m->clear_results();
        m->symbols[model::SS_TIME].flags |= S_STORE;
        for (const std::string& name : stored) Sym(name).flags |= S_STORE;
    }
    // The result of find is used as an index without a check, so the name must exist in the
    // compiled model.
    symbol& Sym(const std::string& name) { return m->symbols[m->find(name)]; }
    // The type is written ::Run because testing::Test has a member named Run that would hide it
    // inside the fixture. The check covers only the return value of execute; a run with a
    // floating-point exception passes it and has to be examined through its ok field.
    RCPtr<::Run> Execute(::Run* previous = nullptr) {
        RCPtr<::Run> run(new ::Run);
        EXPECT_TRUE(run->execute(*m, previous, doc));
        return run;
    }
    const ParamRecord& Param(const std::string& name) { return *doc.FindParam(name); }
    // FindParam returns a pointer into the document's contiguous parameter list, so subtracting
    // the start of the list gives the index. The paramRanges of a run use the same index.
    size_t ParamIndex(const std::string& name) { return &Param(name) - doc.params.data(); }

    test_support::TempProfile profile;
    test_support::ScriptedMessageBoxes boxes;
    desktop_test::TestApp app;
    desktop_test::RecordingServices services;
    sys::ScopedTickSource clock{SteppingTicks};
    CQuorvelDoc doc;
    model* m = nullptr;
};

// With steps of 1 from 0 to 99 a run has 100 rows. In row r, y is 2r and the elements of x are r,
// 2r and 3r, so the expected values below can be read off the row number.
const char kLinear[] = "y = 2 * TIME\nx[1..3] = i * TIME\nSTOPTIME = 99\nDT = 1\n";

TEST_F(RunTest, StartsEmpty) {
    ::Run run(4);
    EXPECT_EQ(run.number, 4);
    EXPECT_EQ(run.paramPlot, nullptr);
    EXPECT_EQ(run.matrix.rows, 0);
    EXPECT_EQ(run.matrix.cols, 1);
    EXPECT_TRUE(run.results.empty());
    EXPECT_EQ(run.fftPoints, 0);
}

TEST_F(RunTest, AScalarThenAnArrayTakeConsecutiveColumns) {
    Compile(kLinear, {"y", "x"});
    RCPtr<::Run> run = Execute();
    EXPECT_TRUE(run->ok);
    EXPECT_EQ(run->matrix.rows, 100);
    // One column for TIME, one for y and three for x: 1 + 1 + 3 = 5.
    EXPECT_EQ(run->matrix.cols, 5);
    EXPECT_EQ(run->steps, 99);
    EXPECT_FLOAT_EQ(run->seconds, 0.25f);
    ASSERT_EQ(run->results.size(), 3u);
    const ::Run::Result& time = run->results[0];
    const ::Run::Result& y = run->results[1];
    const ::Run::Result& x = run->results[2];
    EXPECT_EQ(time.getSymbol(), &m->symbols[model::SS_TIME]);
    EXPECT_EQ(y.getSymbol(), &Sym("y"));
    EXPECT_EQ(x.getSymbol(), &Sym("x"));
    EXPECT_EQ(time.firstColumn, 0);
    EXPECT_EQ(y.firstColumn, 1);
    EXPECT_EQ(y.elementCount, 1);
    EXPECT_TRUE(y.dims.empty());
    EXPECT_EQ(x.firstColumn, 2);
    EXPECT_EQ(x.elementCount, 3);
    ASSERT_EQ(x.dims.size(), 1u);
    EXPECT_EQ(x.dims[0].first, 1);
    EXPECT_EQ(x.dims[0].count, 3);
    EXPECT_EQ(x.id->asSymID()->kind, SymID::kPlain);
    EXPECT_EQ(run->findResult(SymID(&Sym("x"), 3)), &run->results[2]);  // a plain result matches any kind
    // The same symbol under a parameter id finds nothing: the type of the id takes part in the
    // match, not just the symbol.
    EXPECT_EQ(run->findResult(PrmID(&Sym("x"))), nullptr);
    EXPECT_FALSE(run->dimsChanged());
    // Altering the recorded count from 3 to 4 makes the run disagree with the model, as if the
    // array had been resized after the run.
    run->results[2].dims[0].count = 4;
    EXPECT_TRUE(run->dimsChanged());
}

TEST_F(RunTest, NoStoredSymbolGivesNoResultAndNoColumn) {
    Compile(kLinear, {});
    // Compile has marked TIME for storing even with an empty list, so the marks are cleared once
    // more to leave none at all.
    m->clear_results();
    RCPtr<::Run> run = Execute();
    EXPECT_TRUE(run->results.empty());
    EXPECT_EQ(run->matrix.cols, 0);
}

TEST_F(RunTest, AContinuationStartsWithTheRowsSecondsAndStepsOfItsRun) {
    Compile(kLinear, {"y"});
    RCPtr<::Run> first = Execute();
    ASSERT_EQ(first->matrix.rows, 100);
    // The value is changed in the compiled model without compiling again. The continuation then
    // adds rows for times 100 to 199 to the 100 rows it takes over.
    Sym("STOPTIME").param() = 199;
    RCPtr<::Run> next = Execute(first.get());
    EXPECT_EQ(next->matrix.rows, 200);
    // Column 0 is TIME and column 1 is y. The comparison is exact, not approximate, since the
    // earlier rows must come through unchanged.
    for (int r = 0; r < 100; ++r) {
        ASSERT_EQ(next->matrix(r, 0), first->matrix(r, 0)) << r;
        ASSERT_EQ(next->matrix(r, 1), first->matrix(r, 1)) << r;
    }
    EXPECT_FLOAT_EQ(next->matrix(199, 0), 199.0f);
    EXPECT_EQ(next->steps, 199);
    // 0.25 seconds from the continued run plus 0.25 for this one.
    EXPECT_FLOAT_EQ(next->seconds, 0.5f);
    EXPECT_EQ(first->matrix.rows, 100);  // the continued run keeps its rows

    // The ranges carry on from the continued run; a parameter that does not
    // apply to the method stays empty.
    const ParamRange stop = next->paramRanges[ParamIndex("STOPTIME")];
    EXPECT_EQ(stop.min, 99);
    EXPECT_EQ(stop.max, 199);
    const ParamRange tolerance = next->paramRanges[ParamIndex("TOLERANCE")];
    // An empty range has its bounds inverted, minimum at plus infinity and maximum at minus
    // infinity, so the first value folded in with min and max replaces both.
    EXPECT_EQ(tolerance.min, std::numeric_limits<double>::infinity());
    EXPECT_EQ(tolerance.max, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(next->paramRanges.size(), doc.params.size());
}

TEST_F(RunTest, AnEngineErrorQueuesItsTextAndFails) {
    Compile(kLinear, {"y"});
    // Zeroed after the compile, so the compile succeeds and the error can only come from the
    // engine when the run executes.
    Sym("DT").param() = 0;
    ::Run run;
    EXPECT_FALSE(run.execute(*m, nullptr, doc));
    ASSERT_EQ(app.errors.size(), 1u);
    EXPECT_EQ(app.errors[0].first, &doc);
    EXPECT_EQ(app.errors[0].second, "DT must be greater than zero");
}

TEST_F(RunTest, AFloatingPointExceptionIsStoredNotFailed) {
    // The root has a negative argument while TIME is 0 to 4 and is defined from 5 on. The run
    // still goes to its end and execute returns true; only ok and errorFlags tell that something
    // happened.
    Compile("z = SQRT(TIME - 5)\nSTOPTIME = 9\nDT = 1\n", {"z"});
    RCPtr<::Run> run = Execute();
    EXPECT_FALSE(run->ok);
    EXPECT_EQ(run->errorFlags, 1);
    EXPECT_EQ(run->results.size(), 2u);
    EXPECT_TRUE(app.errors.empty());
}

TEST_F(RunTest, LabelsCarryTheNumberAndTheTitle) {
    ::Run run(4);
    EXPECT_EQ(run.label(), ":4");
    run.title = "mean";
    EXPECT_EQ(run.label(), ":4(mean)");
}

TEST_F(RunTest, ADecreasingXIsServedReversed) {
    Compile("d = 10 - TIME\nc = 3\nSTOPTIME = 4\nDT = 1\n", {"d", "c"});
    RCPtr<::Run> run = Execute();
    const ::Run::Result& time = run->results[0];
    const ::Run::Result& d = run->results[1];
    const ::Run::Result& c = run->results[2];

    // Over TIME 0 to 4, d falls from 10 to 6. Served reversed, the curve has x = 6, 7, 8, 9, 10
    // with y = 4, 3, 2, 1, 0, so x ascends and each pair stays together.
    RCPtr<XYDataset> reversed = time.makeDS(&d, 0);
    EXPECT_NE(dynamic_cast<::Run::Result::DSrev*>(reversed.get()), nullptr);
    ASSERT_EQ(reversed->count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(reversed->x(i), 6 + i);
        EXPECT_EQ(reversed->y(i), 4 - i);
    }
    // Equal first and last x keep the plain order; no x means time.
    RCPtr<XYDataset> flat = time.makeDS(&c, 0);
    EXPECT_EQ(dynamic_cast<::Run::Result::DSrev*>(flat.get()), nullptr);
    RCPtr<XYDataset> plain = d.makeDS(nullptr, 0);
    EXPECT_EQ(dynamic_cast<::Run::Result::DSrev*>(plain.get()), nullptr);
    EXPECT_EQ(plain->x(4), 4);
    EXPECT_EQ(plain->y(4), 6);

    // A curve holds its run.
    ::Run* held = run.get();
    // The raw pointer above does not count as a reference. Once this one is dropped, only the
    // curves keep the run alive, along with the results that the references time, d and c point
    // into.
    run = RCPtr<::Run>();
    EXPECT_EQ(held->count.load(), 3);  // the three curves that still read it
    EXPECT_EQ(plain->y(0), 10);
}

TEST_F(RunTest, ElementValuesAndRangesComeFromTheMatrix) {
    Compile(kLinear, {"x"});
    RCPtr<::Run> run = Execute();
    ::Run::Result& x = run->results[1];
    // This dataset runs over the array's elements instead of over time: x is the element's index,
    // 1 to 3, and y its value in the last row. At TIME 99 that gives 99, 198 and 297.
    RCPtr<XYDataset> last = x.makeDSVF();
    ASSERT_EQ(last->count(), 3);
    EXPECT_EQ(last->x(0), 1);
    EXPECT_EQ(last->x(2), 3);
    EXPECT_EQ(last->y(0), 99);
    EXPECT_EQ(last->y(2), 297);
    // One range spans all three columns and every row: 0 comes from the first row, and 297 from
    // the third element at TIME 99.
    const ValueRange range = x.getRange();
    EXPECT_EQ(range.min, 0);
    EXPECT_EQ(range.max, 297);
    EXPECT_TRUE(x.rangeBuilt);
}

TEST_F(RunTest, OneSpectrumRequestBuildsEveryElements) {
    Compile(kLinear, {"x"});
    RCPtr<::Run> run = Execute();
    ::Run::Result& x = run->results[1];
    // Element numbers count from 0 here, so 1 is the second element. Asking for it fills the whole
    // fft list, which the loop below checks.
    RCPtr<DSFFT> second = x.getFFT(1);
    ASSERT_TRUE(second);
    ASSERT_EQ(x.fft.size(), 3u);
    for (const RCPtr<DSFFT>& spectrum : x.fft) EXPECT_TRUE(spectrum);
    // A real transform of 128 points has 128 / 2 + 1 = 65 distinct frequencies.
    EXPECT_EQ(run->fftPoints, 65);  // 100 points resampled at 128
    EXPECT_EQ(x.getFFT(1).get(), second.get());
    // The three elements are numbered 0 to 2; a number past the end gives null instead of a
    // failure.
    EXPECT_FALSE(x.getFFT(3));
    EXPECT_LT(x.getFFTRanges().x.min, x.getFFTRanges().x.max);
}

TEST_F(RunTest, AFailedSpectrumStaysNullAndIsNotBuiltAgain) {
    // With STOPTIME at 0 the run has a single row, one fewer than a transform needs.
    Compile("x = 1\nSTOPTIME = 0\nDT = 1\n", {"x"});
    RCPtr<::Run> run = Execute();
    ::Run::Result& x = run->results[1];
    boxes.Expect("Fast fourier transform requires two or more data points", ui::Button::Ok);
    EXPECT_FALSE(x.getFFT(0));
    EXPECT_FALSE(x.getFFT(0));  // no second message
    EXPECT_EQ(run->fftPoints, 0);
}

TEST_F(RunTest, NullclinesAreBuiltOnceAndKeptWithTheYResult) {
    Compile("x' = y - x\ny' = x - y * y\nINIT x = 1\nINIT y = 0.5\nSTOPTIME = 5\nDT = 0.1\n", {"x", "y"});
    RCPtr<::Run> run = Execute();
    const SymID xid(&Sym("x")), yid(&Sym("y"));
    ::Run::Result& x = run->results[1];
    ::Run::Result& y = run->results[2];
    // Asked of the x result, but the pair is kept with the result that the y id names. Either
    // result can therefore be asked and hands back the same objects.
    RCPtr<DSNC> xLine = x.getXNullcline(*m, xid, yid, 0);
    RCPtr<DSNC> yLine = x.getYNullcline(*m, xid, yid, 0);
    EXPECT_TRUE(y.nullclinesBuilt);
    EXPECT_FALSE(x.nullclinesBuilt);
    ASSERT_TRUE(xLine);
    ASSERT_TRUE(yLine);
    EXPECT_EQ(y.nullclines[0].first.get(), xLine.get());
    EXPECT_EQ(y.getXNullcline(*m, xid, yid, 0).get(), xLine.get());
    // y is a scalar, so element 0 is the only one and element 1 gives null.
    EXPECT_FALSE(y.getXNullcline(*m, xid, yid, 1));
    // STOPTIME was not stored, so the run has no result for that y id to keep nullclines with, and
    // the answer is null.
    EXPECT_FALSE(x.getXNullcline(*m, xid, SymID(&Sym("STOPTIME")), 0));
}

TEST_F(RunTest, CopiedAndParametricLayoutsHaveNoValues) {
    Compile(kLinear, {"y", "x"});
    RCPtr<::Run> source = Execute();
    ::Run copy;
    copy.copyLayout(*source, doc);
    EXPECT_EQ(copy.matrix.rows, source->matrix.rows);
    EXPECT_EQ(copy.matrix.cols, source->matrix.cols);
    ASSERT_EQ(copy.results.size(), 3u);
    // The id is cloned, not shared: a different object that compares equal. Each copied result
    // also has to point back to its new run, or it would read the matrix of the source.
    EXPECT_NE(copy.results[2].id.get(), source->results[2].id.get());
    EXPECT_TRUE(copy.results[2].id->equals(*source->results[2].id));
    EXPECT_EQ(copy.results[2].run, &copy);
    EXPECT_EQ(copy.results[2].firstColumn, 2);
    EXPECT_EQ(copy.results[2].dims.size(), 1u);
    EXPECT_EQ(copy.paramRanges.size(), source->paramRanges.size());

    // Bits 1 and 4 ask for two kinds of output of x, and each set bit becomes a result of its own
    // whose kind is the bit's number.
    doc.outputKinds[&Sym("x")] = (1u << 1) | (1u << 4);
    const ParamRecord& stop = Param("STOPTIME");
    ::Run parametric;
    parametric.buildParametricResults(doc, stop);
    EXPECT_EQ(parametric.paramPlot, &stop);
    EXPECT_EQ(parametric.matrix.rows, 0);
    // The parameter takes column 0, and the two kinds of x take three columns each: 1 + 3 + 3 = 7.
    // Hence the first columns 1 and 4 below.
    EXPECT_EQ(parametric.matrix.cols, 7);
    ASSERT_EQ(parametric.results.size(), 3u);
    ASSERT_TRUE(parametric.results[0].id->asPrmID());
    EXPECT_EQ(parametric.results[0].id->asPrmID()->sym, stop.sym);
    EXPECT_EQ(parametric.results[1].id->asSymID()->kind, 1);
    EXPECT_EQ(parametric.results[1].firstColumn, 1);
    EXPECT_EQ(parametric.results[2].id->asSymID()->kind, 4);
    EXPECT_EQ(parametric.results[2].firstColumn, 4);
    EXPECT_EQ(parametric.paramRanges[ParamIndex("STOPTIME")].max, 99);
}

// A finished run on its way to the main thread, as a job posts it.
class QMRun : public QMsg {
public:
    explicit QMRun(RCPtr<::Run> run_) : run(std::move(run_)) {}
    // The test takes the run out of the message directly, so there is nothing to execute.
    void Execute() override {}
    RCPtr<::Run> run;
};

using RunThreads = RunTest;

TEST_F(RunThreads, ARunPostedByTheWorkerIsSharedWithTheMainThread) {
    Compile(kLinear, {"y", "x"});
    Thread worker(nullptr);
    std::atomic<bool> posted{false};
    std::atomic<bool> taken{false};
    // The lambda uses this test's locals by reference on the worker thread, so the test must not
    // return before the worker is idle.
    ASSERT_TRUE(worker.Start(new runs_test::TestJob([&](runs_test::TestJob&) {
        RCPtr<::Run> run(new ::Run);
        if (!run->execute(*m, nullptr, doc)) return;
        // The message has to be queued before the flag is set: the main thread reads app.posted as
        // soon as it sees the flag.
        app.PostMsg(new QMRun(run));
        posted = true;
        // The job reads nothing of the run from here on; it lets go of its
        // reference while the main thread makes and drops curves.
        while (!taken.load()) std::this_thread::yield();
    })));
    // Also ends when the worker goes idle, since a failed run returns without ever setting posted.
    ASSERT_TRUE(runs_test::WaitFor([&] { return posted.load() || worker.idle.isSet(); }));
    ASSERT_EQ(app.posted.size(), 1u);
    RCPtr<::Run> run = static_cast<QMRun*>(app.posted[0])->run;
    taken = true;
    double sum = 0;
    // Each pass takes and drops a reference to the run while the worker may be releasing its own,
    // so the reference count is used from two threads at once. The last y is 2 * 99 = 198, and 200
    // such values add up exactly in a double.
    for (int i = 0; i < 200; ++i) {
        RCPtr<XYDataset> curve = run->results[1].makeDS(nullptr, 0);
        sum += curve->y(curve->count() - 1);
    }
    ASSERT_TRUE(worker.idle.wait(10000));
    EXPECT_EQ(sum, 200 * 198.0);
    EXPECT_EQ(run->count.load(), 2);  // the message's and this one
}

TEST_F(RunThreads, TheEngineTakesDatasetReferencesOnTheWorkerWhileTheMainThreadHoldsThem) {
    const int data = doc.datasets.add("#data");
    ::matrix<float> table(2, 2);
    table(0, 0) = 0;
    table(0, 1) = 0;
    table(1, 0) = 4;
    table(1, 1) = 40;
    // Column 0 serves as x and column 1 as y, so the dataset is the line from (0, 0) to (4, 40),
    // and #data(4) is 40.
    doc.datasets.set1D(data, table, 0, 1);
    Compile("STOPTIME = 4\nDT = 1\ny = #data(TIME)\n", {"y"});
    Thread worker(nullptr);
    std::atomic<int> runs{0};
    ASSERT_TRUE(worker.Start(new runs_test::TestJob([&](runs_test::TestJob& job) {
        for (int i = 0; i < 20 && !job.StopRequested(); ++i) {
            ::Run run;
            // Row 4 is TIME 4 and column 1 is y, so a correct run reads 40 there. Failed runs are
            // simply not counted and show up as a total below 20.
            if (run.execute(*m, nullptr, doc) && run.matrix(4, 1) == 40) ++runs;
        }
    })));
    while (!worker.idle.isSet()) {
        RCPtr<XYDataset> held(doc.datasets.get1D(data));
        RCPtr<XYDataset> copy = held;
        EXPECT_EQ(copy->count(), 2);
    }
    EXPECT_EQ(runs.load(), 20);
    EXPECT_TRUE(app.errors.empty());
}

}  // namespace
