// Newton shooting on residuals computed from the parameters of a model of
// parameters only: the generator, convergence, restarts, the best point,
// floating-point failures, one-point boxes and Stop.
#include "desktop/runs/tools/newton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "desktop/document/common/qmsg.h"
#include "tests/desktop/runs/solver_fixture.h"

namespace {

using runs_test::FakeRoot;

class DoneMsg : public QMsg {
public:
    explicit DoneMsg(int* deleted) : deleted_(deleted) {}
    ~DoneMsg() override { ++*deleted_; }
    void Execute() override {}

private:
    int* deleted_;
};

class NewtonTest : public runs_test::SolverTest {
protected:
    void SetUp() override {
        SolverTest::SetUp();
        Compile(runs_test::kParamsOnly);
    }
    // Solves with the residual function over the unknowns; the points at
    // which it was asked (parameter a) are recorded in `seen`.
    void Solve(std::vector<OptParm> unknowns, double tolerance, FakeRoot::Fn fn) {
        unknowns_ = std::move(unknowns);
        auto* eval = new FakeRoot(doc.model, [this, fn](double* r) {
            seen.push_back(Param("a"));
            fn(r);
        });
        auto job = std::make_unique<RunNewton>(&doc, unknowns_, tolerance, eval, new DoneMsg(&doneDeleted));
        if (onWorker) {
            RunOnWorker(job.release());
            return;
        }
        RunHere(*job);
        bestNorm = job->BestNorm();
    }
    // Whether the completion message reached the queue.
    bool Completed() const { return PostedOf<DoneMsg>() == 1 && doneDeleted == 0; }

    bool onWorker = false;  // the jobs run on the worker thread
    std::vector<OptParm> unknowns_;
    std::vector<double> seen;
    int doneDeleted = 0;
    double bestNorm = 0;
};

TEST(NewtonRandom, SeedZeroDrawsTheFixedSequence) {
    RunNewton::Random random;
    random.seed(0);
    EXPECT_EQ(random.next(), 2618188251u);
    EXPECT_EQ(random.next(), 1829225033u);
    EXPECT_EQ(random.next(), 3831013295u);
    EXPECT_EQ(random.next(), 631820193u);
    random.seed(0);
    EXPECT_NEAR(10 * random.fraction(), 6.095944557, 1e-9);
}

TEST_F(NewtonTest, ALinearResidualLandsInOneStep) {
    Solve({Range("a", 0, 10)}, 1e-6, [this](double* r) { r[0] = 2 * Param("a") - 3; });
    EXPECT_NEAR(Param("a"), 1.5, 1e-12);
    // The start, its Jacobian column, and the landing point.
    EXPECT_EQ(RunsCounted(), 3);
    EXPECT_NEAR(seen[0], 6.095944557, 1e-9);
    EXPECT_TRUE(Completed());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(NewtonTest, FindsTheRootsOfNonlinearResiduals) {
    Solve({Range("a", 0, 3)}, 1e-6, [this](double* r) { r[0] = Param("a") * Param("a") - 2; });
    EXPECT_NEAR(Param("a"), std::sqrt(2.0), 1e-5);
    EXPECT_TRUE(Completed());

    ClearPosted();
    Solve({Range("a", 0, 5), Range("b", 0, 5)}, 1e-6, [this](double* r) {
        const double x = Param("a"), y = Param("b");
        r[0] = x * x + y * y - 4;
        r[1] = x - y;
    });
    EXPECT_NEAR(Param("a"), std::sqrt(2.0), 1e-5);
    EXPECT_NEAR(Param("b"), std::sqrt(2.0), 1e-5);
}

TEST_F(NewtonTest, AStepOutOfTheBoxRedrawsTheStartAndJobsRepeatTheirStarts) {
    auto atanResidual = [this](double* r) { r[0] = std::atan(Param("a") - 5); };
    Solve({Range("a", 0, 20)}, 1e-6, atanResidual);
    EXPECT_NEAR(Param("a"), 5, 1e-5);
    EXPECT_TRUE(Completed());
    // The first start (20 u) overshoots out of the box; the second start is
    // the generator's second draw.
    ASSERT_GE(seen.size(), 4u);
    EXPECT_NEAR(seen[0], 20 * 2618188251.0 / 4294967296.0, 1e-9);
    EXPECT_NEAR(seen[2], 20 * 1829225033.0 / 4294967296.0, 1e-9);
    const std::vector<double> first = seen;

    ClearPosted();
    seen.clear();
    Param("a") = 1;
    Solve({Range("a", 0, 20)}, 1e-6, atanResidual);
    EXPECT_EQ(seen, first);
}

TEST_F(NewtonTest, AZeroUnknownIsPerturbedByExactlyTheStepAndTestedAbsolutely) {
    Solve({Range("a", 0, 0)}, 1e-6, [this](double* r) { r[0] = Param("a") + 1e-9; });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], 0.0);
    EXPECT_EQ(seen[1], 1e-6);
    // The step 1e-9 against x = 0 passes only as an absolute step.
    EXPECT_TRUE(Completed());
    EXPECT_EQ(Param("a"), 0.0);
}

TEST_F(NewtonTest, AOnePointBoxMakesOneAttempt) {
    Solve({Range("a", 0, 0), Range("b", 2, 2)}, 1e-6, [this](double* r) {
        r[0] = Param("a") - 1;
        r[1] = Param("b") - 1;
    });
    EXPECT_EQ(RunsCounted(), 3);  // the start and two Jacobian columns
    EXPECT_FALSE(Completed());
    EXPECT_EQ(doneDeleted, 1);  // the job deleted the unposted message
    EXPECT_EQ(Param("a"), 0.0);
    EXPECT_EQ(Param("b"), 2.0);
}

TEST_F(NewtonTest, TheParametersEndAtTheBestPointOfAnyAttempt) {
    // The first start (12.19) is close to zero residual but steps out of the
    // box; the second (8.52) converges by the step test with a larger one.
    Solve({Range("a", 0, 20)}, 1.0, [this](double* r) {
        const double a = Param("a");
        r[0] = a > 10 ? 1e-3 * (a - 25) : a - 5;
    });
    EXPECT_TRUE(Completed());
    EXPECT_NEAR(Param("a"), seen[0], 1e-12);
    EXPECT_NEAR(bestNorm, std::pow(1e-3 * (seen[0] - 25), 2), 1e-15);
}

TEST_F(NewtonTest, AFloatingPointExceptionAtTheFirstEvaluationMovesOnSilently) {
    Compile("STARTTIME = 0\nSTOPTIME = 1\nDT = 0.5\na = 1\nc = SQRT(a - 13)\n");
    // Starts 12.19 and 8.52 raise invalid; 17.84 converges to 15.
    Solve({Range("a", 0, 20)}, 1e-6, [this](double* r) { r[0] = Param("a") - 15; });
    EXPECT_NEAR(Param("a"), 15, 1e-9);
    EXPECT_TRUE(Completed());
    EXPECT_TRUE(Errors().empty());
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_GE(RunsCounted(), 4);
}

TEST_F(NewtonTest, StopEndsWithTheBestPointAndNoCompletion) {
    int calls = 0;
    Solve({Range("a", 0, 20)}, 1e-6, [&](double* r) {
        r[0] = std::atan(Param("a") - 5);
        if (++calls == 3) worker->Stop();
    });
    EXPECT_EQ(calls, 3);  // the fourth run halted at its first poll
    EXPECT_FALSE(Completed());
    EXPECT_EQ(doneDeleted, 1);
    EXPECT_TRUE(Errors().empty());
    // The best of the three points evaluated.
    double best = seen[0];
    for (double x : seen)
        if (std::fabs(std::atan(x - 5)) < std::fabs(std::atan(best - 5))) best = x;
    EXPECT_EQ(Param("a"), best);
}

TEST_F(NewtonTest, AStopBeforeAnyEvaluationRestoresTheStartingValues) {
    Param("a") = 7.5;
    worker->Stop();
    Solve({Range("a", 0, 20)}, 1e-6, [](double* r) { r[0] = 0; });
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(Param("a"), 7.5);
    EXPECT_FALSE(Completed());
}

TEST_F(NewtonTest, AnEngineErrorEndsTheJobWithItsText) {
    Compile("STARTTIME = 0\nSTOPTIME = 1\nDT = 0.5\na = 1\nc = #missing(a)\n");
    Param("a") = 3;
    Solve({Range("a", 0, 20)}, 1e-6, [](double* r) { r[0] = 1; });
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("#missing"), std::string::npos);
    EXPECT_EQ(Param("a"), 3);
    EXPECT_FALSE(Completed());
}

// The same job on the worker thread, as the commands run it.
using NewtonThreads = NewtonTest;

TEST_F(NewtonThreads, OnTheWorkerALinearResidualLandsInOneStep) {
    onWorker = true;
    Solve({Range("a", 0, 10)}, 1e-6, [this](double* r) { r[0] = 2 * Param("a") - 3; });
    EXPECT_NEAR(Param("a"), 1.5, 1e-12);
    EXPECT_EQ(RunsCounted(), 3);
    ASSERT_FALSE(seen.empty());
    EXPECT_NEAR(seen[0], 6.095944557, 1e-9);
    EXPECT_TRUE(Completed());
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
