// Multiple-run jobs run where the test can see every message they post: the
// mean and standard deviation over more than two runs, and a member run
// that throws.
#include "desktop/runs/multi_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "tests/desktop/runs/solver_fixture.h"

namespace {

// y follows the series parameter a; TIME and y are stored.
constexpr const char kSeriesModel[] = "STARTTIME = 0\nSTOPTIME = 1\nDT = 0.5\na = 1\ny = a + 0 * TIME\n";

class MultiRunTest : public runs_test::SolverTest {
protected:
    void SetUp() override {
        SolverTest::SetUp();
        Compile(kSeriesModel);
        doc.model->clear_results();
        Sym("TIME")->flags |= S_STORE;
        Sym("y")->flags |= S_STORE;
    }
    void Series(int type, int count, double initial, double final) {
        doc.SetSeriesSpec(doc.FindParam("a"), SeriesSpec{type, count, initial, final}, true);
    }
    // Executes the posted messages in order until the pending runs number
    // `count`; those runs (fewer when the messages end first).
    std::vector<RCPtr<::Run>> PendingAfter(size_t count) {
        for (; next_ < app.posted.size() && doc.pendingRuns.size() < count; ++next_) app.posted[next_]->Execute();
        return doc.pendingRuns;
    }
    // Executes the rest of the posted messages.
    void ExecuteRest() {
        for (; next_ < app.posted.size(); ++next_) app.posted[next_]->Execute();
    }
    // The value of y at the run's last row.
    float LastY(::Run& run) {
        const Run::Result* y = run.findResult(SymID(Sym("y")));
        EXPECT_NE(y, nullptr);
        return y ? run.matrix(run.matrix.rows - 1, y->firstColumn) : NAN;
    }

private:
    size_t next_ = 0;
};

TEST_F(MultiRunTest, TheMeanAndStandardDeviationOfThreeRuns) {
    // y = 1, 2, 4: sums 7, squares 21, mean 7/3, sd = sqrt(|21 - 3 (7/3)^2| / 2).
    Series(SeriesSpec::kGeometric, 3, 1, 4);
    RunAverage job(&doc, nullptr, true);
    RunHere(job);
    const std::vector<RCPtr<::Run>> runs = PendingAfter(3);
    ASSERT_EQ(runs.size(), 3u);
    const double mean = 7.0 / 3, sd = std::sqrt((21 - 3 * mean * mean) / 2);
    const char* titles[] = {"mean", "mean-sd", "mean+sd"};
    const double values[] = {mean, mean - sd, mean + sd};
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(titles[k]);
        EXPECT_EQ(runs[k]->title, titles[k]);
        EXPECT_NEAR(LastY(*runs[k]), values[k], 1e-5);
        EXPECT_FLOAT_EQ(runs[k]->matrix(runs[k]->matrix.rows - 1, 0), 1.0f);  // time is not combined
    }
    ExecuteRest();
    EXPECT_TRUE(doc.pendingRuns.empty());
    EXPECT_EQ(runs[0]->number, 1);  // committed
    EXPECT_EQ(Param("a"), 1);
    EXPECT_TRUE(Errors().empty());
}

// A batch whose second member run throws (as an allocation failure would
// while a parameter-plot row is appended).
class ThrowingSeparate : public RunSeparate {
public:
    using RunSeparate::RunSeparate;

protected:
    bool runOne() override {
        if (index == 1) throw std::bad_alloc();
        return RunSeparate::runOne();
    }
};

TEST_F(MultiRunTest, AnExceptionOutOfAMemberRunStillRestoresTheParameterAndCommits) {
    Series(SeriesSpec::kArithmetic, 3, 5, 7);
    ThrowingSeparate job(&doc, nullptr);
    RunHere(job);
    EXPECT_EQ(Param("a"), 1);
    EXPECT_EQ(doc.model->notify_obj, nullptr);
    EXPECT_EQ(Errors(), (std::vector<std::string>{std::bad_alloc().what()}));
    const std::vector<RCPtr<::Run>> runs = PendingAfter(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]->title, "5");
    ExecuteRest();
    EXPECT_TRUE(doc.pendingRuns.empty());
    EXPECT_EQ(runs[0]->number, 1);  // committed
}

}  // namespace
