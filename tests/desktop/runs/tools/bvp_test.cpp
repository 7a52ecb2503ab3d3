// Boundary-value residuals and shooting with the engine: the moved
// STOPTIME, relative and absolute residuals, interpolation between rows,
// and reference problems solved by Newton's method from random starts.
#include "desktop/runs/tools/bvp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "desktop/runs/tools/run_after.h"
#include "desktop/runs/run_state.h"
#include "desktop/runs/tools/newton.h"
#include "tests/desktop/runs/solver_fixture.h"

namespace {

// Checks boundary-value residuals, then shooting on top of them. A test compiles a model, gathers
// conditions in a shared settings object, and either evaluates the residuals directly or stores
// the settings in the document and solves for the unknowns. A converged solve posts a completion
// message, and executing that message starts one more run on the worker, this time to the full
// STOPTIME. The model has to be compiled first, because conditions name its symbols.
constexpr const char kHeader[] = "METHOD RK4\nSTARTTIME = 0\nSTOPTIME = 10\nDT = 0.01\n";

class BVPTest : public runs_test::SolverTest {
protected:
    void Model(const std::string& equations) { Compile(std::string(kHeader) + equations); }
    void Condition(const std::string& var, double value, double time) {
        info.conds.push_back({Sym(var), value, time});
    }
    // Shoots for the unknowns as the document's settings; true when the
    // solve converged and its completion message made the final run, to
    // STOPTIME again.
    bool Shoot(std::vector<OptParm> unknowns, double tolerance = 1e-6) {
        info.params = std::move(unknowns);
        info.tolerance = tolerance;
        doc.SetBVPInfo(info);
        const BVPInfo& stored = *doc.bvpInfo;
        // An earlier solve in the same test may have left its message in the queue, so the search
        // below starts behind what is already there.
        const size_t before = app.posted.size();
        {
            // The inner block destroys the job before the final run starts. With STOPTIME still at
            // the last condition, that run would end short of the 10 checked below.
            RunNewton job(&doc, stored.params, stored.tolerance, new BVPEval(&doc, stored),
                          new CQuorvelDoc::QMRunAfterBVP(&doc));
            RunHere(job);
        }
        CQuorvelDoc::QMRunAfter* done = nullptr;
        for (size_t k = before; k < app.posted.size(); ++k)
            if (auto* d = dynamic_cast<CQuorvelDoc::QMRunAfter*>(app.posted[k])) done = d;
        if (!done) return false;
        WorkerServices runs(*worker, *dialog);
        const size_t next = app.posted.size();
        done->Execute();
        EXPECT_TRUE(worker->idle.wait(20000));
        const RCPtr<::Run> final = ExecuteUntilPendingRun(next);
        EXPECT_TRUE(final && final->ok);
        if (final) {
            EXPECT_NEAR(final->matrix(final->matrix.rows - 1, 0), 10, 1e-3);
        }
        return true;
    }
    std::vector<double> Residuals() {
        BVPEval eval(&doc, info);
        eval.prepare();
        std::vector<double> r(info.conds.size());
        eval.eval(r.data());
        return r;
    }

    // Conditions pile up here during a test, while Shoot replaces just the unknowns and the
    // tolerance, so a second solve keeps the same conditions.
    BVPInfo info;
};

TEST_F(BVPTest, RunsToTheLatestConditionAndPutsStopTimeBack) {
    Model("x = TIME\n");
    Condition("x", 1, 3);
    Condition("x", 1, 7);
    {
        // Made, the evaluator changes nothing; its preparation moves STOPTIME.
        BVPEval eval(&doc, info);
        EXPECT_EQ(Param("STOPTIME"), 10);
        eval.prepare();
        EXPECT_EQ(Param("STOPTIME"), 7);
        std::vector<double> r(2);
        eval.eval(r.data());
        EXPECT_NEAR(eval.results(eval.results.rows - 1, 0), 7, 1e-4);
        // Column 0 holds the time, and two conditions on one variable share that variable's
        // column.
        EXPECT_EQ(eval.Columns(), (std::vector<int>{1, 1}));
        EXPECT_NEAR(r[0], 2, 1e-5);  // (3 - 1) / 1
        EXPECT_NEAR(r[1], 6, 1e-5);
    }
    EXPECT_EQ(Param("STOPTIME"), 10);
}

TEST_F(BVPTest, ResidualsAreRelativeOrAbsoluteForAZeroTargetAndInterpolateBetweenRows) {
    Compile("STARTTIME = 0\nSTOPTIME = 1\nDT = 0.5\nc = 3 + 0 * TIME\nq = TIME * TIME\n");
    Condition("c", 0, 0.5);
    Condition("c", 2, 0.5);
    Condition("q", 0, 0.75);  // between the rows at 0.5 (0.25) and 1 (1)
    Condition("q", 0, 0.5);   // on a row
    const std::vector<double> r = Residuals();
    // A target of 0 cannot be divided by, so the residual is the plain difference 3 - 0.
    EXPECT_DOUBLE_EQ(r[0], 3);
    // Relative to the target: (3 - 2) / 2.
    EXPECT_DOUBLE_EQ(r[1], 0.5);
    // Halfway between the rows: (0.25 + 1) / 2. The square of 0.75 itself would be 0.5625.
    EXPECT_DOUBLE_EQ(r[2], 0.625);
    EXPECT_DOUBLE_EQ(r[3], 0.25);
}

TEST_F(BVPTest, AConditionAtStartTimeRunsOneRow) {
    Model("x = 2 + TIME\n");
    Condition("x", 4, 0);
    const std::vector<double> r = Residuals();
    // (2 - 4) / 4, so the sign of the deviation is kept.
    EXPECT_DOUBLE_EQ(r[0], -0.5);
}

// Shooting ends with the final run on the worker.
using BVPShootingThreads = BVPTest;

TEST_F(BVPShootingThreads, ShootsTheHarmonicOscillator) {
    Model("y' = v\nv' = -y\nINIT y = 0\nINIT v = 1\n");
    Condition("y", 1, 1);
    ASSERT_TRUE(Shoot({Range("v", 0, 10)}));
    // The solution is y = v sin t, so y(1) = 1 needs v = 1 / sin 1.
    EXPECT_NEAR(Param("v"), 1.188395, 1.188395 * 1e-5);
    EXPECT_EQ(Param("STOPTIME"), 10);
}

TEST_F(BVPShootingThreads, ShootsAThrowWithAZeroTarget) {
    Model("h' = v\nv' = -9.81\nINIT h = 0\nINIT v = 1\n");
    Condition("h", 0, 2);
    ASSERT_TRUE(Shoot({Range("v", 0, 50)}));
    // h(2) = 2v - 19.62, which is zero at v = 9.81.
    EXPECT_NEAR(Param("v"), 9.81, 9.81 * 1e-5);
}

TEST_F(BVPShootingThreads, FindsEitherSolutionOfTheExponentialProblemByItsRange) {
    Model("y' = v\nv' = -EXP(y)\nINIT y = 0\nINIT v = 1\n");
    Condition("y", 0, 1);
    // Two initial slopes satisfy y(1) = 0. The starts are drawn from the range, so the range
    // decides which one is found.
    ASSERT_TRUE(Shoot({Range("v", 0, 2)}));
    EXPECT_NEAR(Param("v"), 0.549353, 0.549353 * 1e-5);
    ASSERT_TRUE(Shoot({Range("v", 5, 15)}));
    EXPECT_NEAR(Param("v"), 10.8469, 10.8469 * 1e-5);
}

TEST_F(BVPShootingThreads, ShootsTwoUnknownsForTwoConditions) {
    Model("y' = v\nv' = -y\nINIT y = 1\nINIT v = 1\n");
    Condition("y", 1, 1);
    Condition("y", 0, 2);
    ASSERT_TRUE(Shoot({Range("y", 0, 5), Range("v", 0, 5)}));
    // With y = A cos t + B sin t, the conditions give A = 2 cos 1 and B = -cos 2 / sin 1.
    EXPECT_NEAR(Param("y"), 1.080605, 1.080605 * 1e-5);
    EXPECT_NEAR(Param("v"), 0.494547, 0.494547 * 1e-5);
}

}  // namespace
