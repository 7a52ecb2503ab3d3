// The downhill simplex job on objectives computed from the parameters of a
// model of parameters only: minima inside and at the edge of the ranges,
// degenerate and tied simplices, Rosenbrock's valley, floating-point
// trials, failures and Stop, the status texts and the run counter.
#include "desktop/runs/tools/simplex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "resources/resource_ids.h"
#include "tests/desktop/runs/job_fixture.h"
#include "tests/desktop/runs/solver_fixture.h"

namespace {

using runs_test::FakeMin;

class SimplexTest : public runs_test::SolverTest {
protected:
    void SetUp() override {
        SolverTest::SetUp();
        Compile(runs_test::kParamsOnly);
    }
    // A model whose runs raise invalid while a < 100.
    void CompileWithSquareRoot() { Compile("STARTTIME = 0\nSTOPTIME = 1\nDT = 0.5\na = 1\nb = 1\nc = SQRT(a - 100)\n"); }
    OptParm Guesses(const std::string& name, double minimum, double maximum, double g1, double g2) {
        OptParm p(Sym(name));
        p.set(minimum, maximum, g1, g2);
        return p;
    }
    // Minimises the objective; records every point (a, b) evaluated and the
    // status shown while it was.
    void Minimise(const std::vector<OptParm>& params, double tolerance, FakeMin::Fn fn) {
        auto* eval = new FakeMin(doc.model, [this, fn] {
            points.push_back({Param("a"), Param("b")});
            statuses.push_back(dialog->statusId.load());
            return fn();
        });
        auto job = std::make_unique<RunSimplex>(&doc, params, tolerance, eval, new runs_test::NoteMsg);
        if (onWorker) {
            evaluations = -1;  // the worker deletes the evaluator with the job
            RunOnWorker(job.release());
            return;
        }
        RunHere(*job);
        evaluations = eval->evaluations;
    }
    bool Completed() const { return PostedOf<runs_test::NoteMsg>() == 1; }

    bool onWorker = false;  // the jobs run on the worker thread
    std::vector<std::pair<double, double>> points;
    std::vector<unsigned> statuses;
    int evaluations = 0;
};

TEST_F(SimplexTest, FindsTheMinimumInsideTheRangeCountingOneRunPerEvaluation) {
    Minimise({Guesses("a", -10, 10, 0, 1)}, 1e-6, [this] { return std::pow(Param("a") - 3, 2); });
    EXPECT_NEAR(Param("a"), 3, 1e-3);
    EXPECT_TRUE(Completed());
    EXPECT_EQ(RunsCounted(), evaluations);
    EXPECT_EQ(dialog->statusId.load(), IDS_SIMPLEX_FINISHED);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SimplexTest, StopsAtTheEdgeOfTheRangeAndAnOutOfRangeTrialCostsNoRun) {
    // Vertex 0 is guess 2 (2, value 1), vertex 1 guess 1 (1, value 4); the
    // reflection of vertex 1 lies at 3, outside, so the contraction to 1.5
    // is the next point evaluated.
    Minimise({Guesses("a", -10, 2, 1, 2)}, 1e-6, [this] { return std::pow(Param("a") - 3, 2); });
    ASSERT_GE(points.size(), 3u);
    EXPECT_EQ(points[0].first, 2);
    EXPECT_EQ(points[1].first, 1);
    EXPECT_EQ(points[2].first, 1.5);
    EXPECT_EQ(statuses[2], IDS_SIMPLEX_CONTRACTING);
    EXPECT_NEAR(Param("a"), 2, 1e-3);
    EXPECT_EQ(RunsCounted(), evaluations);
    for (const auto& p : points) EXPECT_LE(p.first, 2);
}

TEST_F(SimplexTest, EqualGuessesConvergeAfterTheInitialSimplex) {
    Minimise({Guesses("a", -10, 10, 4, 4), Guesses("b", -10, 10, -2, -2)}, 1e-6,
             [this] { return std::pow(Param("a") - 3, 2) + Param("b"); });
    EXPECT_EQ(evaluations, 3);
    EXPECT_TRUE(Completed());
    EXPECT_EQ(Param("a"), 4);
    EXPECT_EQ(Param("b"), -2);
}

TEST_F(SimplexTest, WalksRosenbrocksValley) {
    Minimise({Guesses("a", -5, 5, -1.2, -1.0), Guesses("b", -5, 5, 1.0, 1.2)}, 1e-8, [this] {
        const double a = Param("a"), b = Param("b");
        return (1 - a) * (1 - a) + 100 * (b - a * a) * (b - a * a);
    });
    EXPECT_NEAR(Param("a"), 1, 1e-6);
    EXPECT_NEAR(Param("b"), 1, 1e-6);
    EXPECT_TRUE(Completed());
}

TEST_F(SimplexTest, ConvergesOnAMinimumAtZeroFromGuessesAroundIt) {
    Minimise({Guesses("a", -10, 10, -1, 1), Guesses("b", -10, 10, 0, 2)}, 1e-6, [this] {
        const double p = Param("a"), q = Param("b");
        return p * p + (q - 1) * (q - 1);
    });
    EXPECT_TRUE(Completed());
    EXPECT_NEAR(Param("a"), 0, 1e-6);
    EXPECT_NEAR(Param("b"), 1, 1e-6);
}

TEST_F(SimplexTest, TheStatusTextsFollowTheSteps) {
    Minimise({Guesses("a", -10, 10, 0, 1)}, 1e-3, [this] { return std::pow(Param("a") - 3, 2); });
    ASSERT_GE(statuses.size(), 4u);
    EXPECT_EQ(statuses[0], IDS_SIMPLEX_INITIALIZING);
    EXPECT_EQ(statuses[1], IDS_SIMPLEX_INITIALIZING);
    // Vertex 1 (0, value 9) reflects through vertex 0 (1) to 2: better than
    // the lowest, so the expansion to 3 follows.
    EXPECT_EQ(statuses[2], IDS_SIMPLEX_REFLECTING);
    EXPECT_EQ(points[2].first, 2);
    EXPECT_EQ(statuses[3], IDS_SIMPLEX_EXPANDING);
    EXPECT_EQ(points[3].first, 3);
    for (unsigned s : statuses) {
        EXPECT_TRUE(s == IDS_SIMPLEX_INITIALIZING || s == IDS_SIMPLEX_REFLECTING || s == IDS_SIMPLEX_EXPANDING ||
                    s == IDS_SIMPLEX_CONTRACTING || s == IDS_SIMPLEX_COLLAPSING);
    }
}

TEST_F(SimplexTest, TiedVerticesZeroAndOneMakeVertexZeroTheWorst) {
    // Both start at value 1; vertex 0 (a = 1) is the worst, so the first
    // trial reflects it through vertex 1 (a = -1) to -3.
    Minimise({Guesses("a", -10, 10, -1, 1)}, 1e-6, [this] { return std::pow(Param("a"), 2); });
    ASSERT_GE(points.size(), 3u);
    EXPECT_EQ(points[0].first, 1);
    EXPECT_EQ(points[2].first, -3);
}

TEST_F(SimplexTest, ANotANumberObjectiveRanksAboveEveryNumber) {
    // Vertex 1 (a = 0) is NaN: it is the worst, so the reflection moves it,
    // and the minimum is still found.
    Minimise({Guesses("a", -10, 10, 0, 1)}, 1e-6, [this] {
        const double a = Param("a");
        return a == 0 ? std::numeric_limits<double>::quiet_NaN() : std::pow(a - 3, 2);
    });
    ASSERT_GE(points.size(), 3u);
    EXPECT_EQ(points[2].first, 2);
    EXPECT_NEAR(Param("a"), 3, 1e-3);
    EXPECT_TRUE(Completed());
}

TEST_F(SimplexTest, AFloatingPointTrialIsRejectedAndTheJobGoesOn) {
    // Trials below 100 raise invalid and are rejected; the minimum inside
    // the valid part is at its edge.
    CompileWithSquareRoot();
    Minimise({Guesses("a", 99, 200, 103, 101)}, 1e-6, [this] { return std::pow(Param("a") - 99, 2); });
    EXPECT_TRUE(Errors().empty());
    EXPECT_TRUE(Completed());
    EXPECT_GE(Param("a"), 100);
    EXPECT_NEAR(Param("a"), 100, 1e-3);
}

TEST_F(SimplexTest, AFloatingPointExceptionInTheInitialSimplexEndsTheJob) {
    CompileWithSquareRoot();
    Param("a") = 150;
    Param("b") = 7;
    Minimise({Guesses("a", 0, 200, 120, 50), Guesses("b", 0, 10, 1, 2)}, 1e-6, [] { return 1.0; });
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], "Floating-point exception(s): invalid");
    EXPECT_FALSE(Completed());
    EXPECT_EQ(evaluations, 1);  // vertex 0 (a = 50) failed in its run
    EXPECT_TRUE(points.empty());
    // No vertex was evaluated: the values from before the job.
    EXPECT_EQ(Param("a"), 150);
    EXPECT_EQ(Param("b"), 7);
}

TEST_F(SimplexTest, AFailureDuringTheInitialSimplexLeavesTheBestVertexEvaluated) {
    Param("b") = 7;
    // Vertex 0 (a 130, b 1): 130; vertex 1 (a 120, b 2): 120; vertex 2
    // fails.
    Minimise({Guesses("a", 0, 200, 120, 130), Guesses("b", 0, 10, 1, 2)}, 1e-6, [this] {
        if (points.size() == 3) throw Evaluator::ExFail("engine trouble");
        return Param("a");
    });
    EXPECT_EQ(Errors(), std::vector<std::string>{"engine trouble"});
    EXPECT_EQ(evaluations, 3);
    EXPECT_FALSE(Completed());
    EXPECT_EQ(Param("a"), 120);
    EXPECT_EQ(Param("b"), 2);
}

TEST_F(SimplexTest, AFailureDuringACollapseLeavesTheLowestVertex) {
    // Vertex 0 (a = 4) scores 1, vertex 1 (a = 0) 5; the reflection to 8 and
    // the contraction to 2 score 10, so vertex 1 collapses to 2, whose run
    // fails.
    const double scores[] = {1, 5, 10, 10};
    Minimise({Guesses("a", -10, 10, 0, 4)}, 1e-6, [&] {
        const size_t k = points.size() - 1;
        if (k == 4) throw Evaluator::ExFail("engine trouble");
        return scores[k];
    });
    ASSERT_EQ(points.size(), 5u);
    EXPECT_EQ(points[2].first, 8);
    EXPECT_EQ(points[3].first, 2);
    EXPECT_EQ(statuses[4], IDS_SIMPLEX_COLLAPSING);
    EXPECT_EQ(points[4].first, 2);
    EXPECT_EQ(Param("a"), 4);
    EXPECT_FALSE(Completed());
}

TEST_F(SimplexTest, StopEndsWithTheLowestVertexAndNoCompletion) {
    int calls = 0;
    Minimise({Guesses("a", -10, 10, 0, 1)}, 1e-6, [&] {
        if (++calls == 5) worker->Stop();
        return std::pow(Param("a") - 3, 2);
    });
    EXPECT_EQ(calls, 5);
    EXPECT_FALSE(Completed());
    EXPECT_TRUE(Errors().empty());
    double best = points[0].first;
    for (const auto& p : points)
        if (std::fabs(p.first - 3) < std::fabs(best - 3)) best = p.first;
    EXPECT_EQ(Param("a"), best);
}

TEST_F(SimplexTest, TheJobKeepsItsOwnCopyOfTheParameters) {
    std::vector<OptParm> settings{Guesses("a", -10, 10, 0, 1)};
    auto* eval = new FakeMin(doc.model, [this] { return std::pow(Param("a") - 3, 2); });
    RunSimplex job(&doc, settings, 1e-6, eval, nullptr);
    settings.clear();  // the settings change before the job runs
    RunHere(job);
    EXPECT_NEAR(Param("a"), 3, 1e-3);
}

using SimplexThreads = SimplexTest;

TEST_F(SimplexThreads, PauseAfterCurveFitHoldsTheFinishedJobUntilDone) {
    app.prefs.pauseCurveFit = true;
    auto* eval = new FakeMin(doc.model, [this] { return std::pow(Param("a") - 3, 2); });
    ASSERT_TRUE(worker->Start(new RunSimplex(&doc, {Guesses("a", -10, 10, 0, 1)}, 1e-6, eval, new runs_test::NoteMsg)));
    ASSERT_TRUE(runs_test::WaitFor([this] { return dialog->doneRequested.load(); }));
    EXPECT_FALSE(worker->idle.isSet());
    worker->Stop();  // the Done button
    ASSERT_TRUE(worker->idle.wait(10000));
    EXPECT_EQ(PostedOf<runs_test::NoteMsg>(), 1);  // it finished normally
    EXPECT_NEAR(Param("a"), 3, 1e-3);
}

TEST_F(SimplexThreads, OnTheWorkerFindsTheMinimumInsideTheRangeCountingEachEvaluation) {
    onWorker = true;
    Minimise({Guesses("a", -10, 10, 0, 1)}, 1e-6, [this] { return std::pow(Param("a") - 3, 2); });
    EXPECT_NEAR(Param("a"), 3, 1e-3);
    EXPECT_TRUE(Completed());
    EXPECT_EQ(RunsCounted(), static_cast<int>(points.size()));
    EXPECT_EQ(dialog->statusId.load(), IDS_SIMPLEX_FINISHED);
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
