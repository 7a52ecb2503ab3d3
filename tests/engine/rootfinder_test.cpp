#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/random_generator.h"
#include "engine/numerics.h"
#include "model/newton_solver.h"
#include "model/rootfinder.h"
#include "run_support.h"

namespace {

const double NAN_VALUE = std::nan("");
// The relative precision of a stored result.
const double RESULT_EPS = ENGINE_DOUBLE_BUILD ? 1e-15 : 1.2e-7;
const double SQRT2 = std::sqrt(2.0);

// Expects a stored result within `rel` (or the result precision) of want.
void expect_close(result_t got, double want, double rel, const std::string& what) {
    EXPECT_NEAR(double(got), want, std::max(rel, RESULT_EPS) * std::fabs(want) + 1e-300) << what;
}

// ---- The Newton solver on residuals written in C++ ----

// A residual that the solver calls through its context, counting the calls.
struct problem {
    std::function<void(const double*, double*)> f;
    long calls = 0;

    static void call(const double* x, double* out, void* context) {
        problem& p = *static_cast<problem*>(context);
        ++p.calls;
        p.f(x, out);
    }
};

struct solver_case {
    const char* name;
    std::vector<double> start;
    std::vector<double> bounds;
    std::function<void(const double*, double*)> f;
    bool solvable;
    std::vector<double> root;  // within 1e-9 relative, or exactly
    bool exact;
};

TEST(NewtonSolver, SolvesKnownProblemsAndRefusesTheRest) {
    const std::vector<solver_case> cases = {
        {"x^2 = 2", {1}, {0, 10}, [](const double* x, double* f) { f[0] = x[0] * x[0] - 2; }, true, {SQRT2}, false},
        {"circle and diagonal",
         {1, 0.5},
         {0, 5, 0, 5},
         [](const double* x, double* f) {
             f[0] = x[0] * x[0] + x[1] * x[1] - 4;
             f[1] = x[0] - x[1];
         },
         true,
         {SQRT2, SQRT2},
         false},
        // The Newton step lands exactly on the upper limit, which counts as
        // inside.
        {"step onto the limit", {4}, {0, 5}, [](const double* x, double* f) { f[0] = x[0] - 5; }, true, {5}, true},
        // Every start converges to the same root just outside the limits.
        {"root beyond the limit", {4}, {0, 4.999}, [](const double* x, double* f) { f[0] = x[0] - 5; }, false, {},
         false},
        // Starting on an exact root outside the limits does not return it.
        {"exact root outside", {20}, {0, 10}, [](const double* x, double* f) { f[0] = x[0] - 20; }, false, {}, false},
        {"no real root", {1}, {-10, 10}, [](const double* x, double* f) { f[0] = x[0] * x[0] + 1; }, false, {}, false},
        // Bounds that are not numbers fail every start, even from a root.
        {"NaN bound", {1}, {NAN_VALUE, 2}, [](const double* x, double* f) { f[0] = x[0] - 1; }, false, {}, false},
        {"flat residual", {1, 1}, {0, 2, 0, 2},
         [](const double*, double* f) {
             f[0] = 1;
             f[1] = 1;
         },
         false, {}, false},
        {"NaN residual", {1}, {0, 2}, [](const double*, double* f) { f[0] = NAN_VALUE; }, false, {}, false},
        // Newton's step doubles the distance to the root: every start is
        // left as soon as the residual grows.
        {"diverging Newton", {1}, {-1e9, 1e9}, [](const double* x, double* f) { f[0] = std::cbrt(x[0] - 0.5); },
         false, {}, false},
    };
    for (const solver_case& c : cases) {
        const int n = int(c.start.size());
        problem p;
        p.f = c.f;
        std::vector<double> x = c.start;
        newton_solver solver(n);
        const bool solved = solver.solve(x.data(), c.bounds.data(), 1e-9, problem::call, &p);
        EXPECT_EQ(solved, c.solvable) << c.name;
        // 1000 starts of at most 100 iterations of n + 1 residuals each.
        EXPECT_LE(p.calls, long(newton_solver::MAX_STARTS) * newton_solver::MAX_ITERATIONS * (n + 1)) << c.name;
        if (!solved || !c.solvable) continue;
        for (int i = 0; i < n; ++i) {
            if (c.exact)
                EXPECT_EQ(x[size_t(i)], c.root[size_t(i)]) << c.name;
            else
                EXPECT_NEAR(x[size_t(i)], c.root[size_t(i)], 1e-9 * c.root[size_t(i)]) << c.name;
        }
    }
}

// A start that fails at once is followed by a random point inside the
// bounds, drawn from a generator filled with 0 at the start of every solve.
TEST(NewtonSolver, RestartsFollowTheSeedZeroSequenceAtEverySolve) {
    std::vector<double> seen;
    problem p;
    p.f = [&seen](const double* x, double* f) {
        seen.push_back(x[0]);
        f[0] = NAN_VALUE;
    };
    const double bounds[2] = {-3, 5};
    newton_solver solver(1);
    for (int solve = 0; solve < 2; ++solve) {
        seen.clear();
        double x = 1;
        EXPECT_FALSE(solver.solve(&x, bounds, 1e-3, problem::call, &p));
        ASSERT_EQ(seen.size(), size_t(newton_solver::MAX_STARTS));
        EXPECT_EQ(seen[0], 1.0);
        random_generator g;
        g.fill(0);
        for (size_t i = 1; i < 4; ++i) EXPECT_EQ(seen[i], -3 + 8 * g.uniform()) << "solve " << solve << " start " << i;
    }
    // The entry point that compiled code calls solves too.
    double x = 1;
    const double box[2] = {0, 10};
    problem q;
    q.f = [](const double* v, double* f) { f[0] = v[0] * v[0] - 2; };
    EXPECT_TRUE(newton_solve(1, &x, box, 1e-12, problem::call, &q));
    EXPECT_NEAR(x, SQRT2, 1e-15);
}

// The compiled-code entry point keeps work storage for each number of
// unknowns: systems of different sizes in turn are each solved on storage
// of their size.
TEST(NewtonSolver, EntryPointServesSystemsOfEverySize) {
    problem one, two;
    one.f = [](const double* v, double* f) { f[0] = v[0] * v[0] - 2; };
    two.f = [](const double* v, double* f) {
        f[0] = v[0] + v[1] - 3;
        f[1] = v[0] - v[1] - 1;
    };
    const double box1[2] = {0, 10};
    const double box2[4] = {-10, 10, -10, 10};
    for (int round = 0; round < 2; ++round) {
        double y[2] = {0.5, 0.5};
        EXPECT_TRUE(newton_solve(2, y, box2, 1e-12, problem::call, &two)) << round;
        EXPECT_NEAR(y[0], 2, 1e-12) << round;
        EXPECT_NEAR(y[1], 1, 1e-12) << round;
        double x = 1;
        EXPECT_TRUE(newton_solve(1, &x, box1, 1e-12, problem::call, &one)) << round;
        EXPECT_NEAR(x, SQRT2, 1e-15) << round;
    }
}

// ---- Root finders in model runs ----

// The interpreted routines solve through the rootfinder object; compiled
// runs have tests of their own.
struct interpreted_run : model_run {
    explicit interpreted_run(const std::string& text, const std::vector<std::string>& stored = {"TIME"})
        : model_run(text, stored) {
        m->fast = false;
    }
};


TEST(RootFinder, InitialRootHoldsForTheWholeRun) {
    interpreted_run run("GUESS r = 1\nROOTI r = r^2 - 2\nLIMIT r >= 0\nLIMIT r <= 10\nSTOPTIME = 2\nDT = 0.5\n",
                  {"TIME", "r"});
    EXPECT_EQ(run.m->nroots, 1);
    ASSERT_TRUE(run.run());
    EXPECT_EQ(run.info.fpflags, 0);
    ASSERT_EQ(run.out.rows, 5);
    const double roottol = run.param("ROOTTOL");
    for (int row = 0; row < run.out.rows; ++row) expect_close(run.at(row, "r"), SQRT2, roottol, "row " + std::to_string(row));
}

struct tracked {
    std::string name;
    std::function<double(double)> value;  // of TIME
};

struct moving_case {
    const char* text;
    const char* method;
    std::vector<tracked> expect;
    double rel;
};

// A step root finder starts from the last root and follows it; trial
// evaluations solve at the trial time, so the flows that read the root
// integrate it correctly.
TEST(RootFinder, StepRootTracksAMovingRoot) {
    const char* const SQRT_ROOT = "GUESS r = 1\nROOTS r = r^2 - TIME - 1\nLIMIT r >= 0\nLIMIT r <= 10\n"
                                  "STOPTIME = 3\nDT = 0.125\n";
    const char* const WITH_MEMBER = "GUESS s = 1\nROOTS s = y - TIME - 1\ny = s*s\nLIMIT s >= 0\nLIMIT s <= 10\n"
                                    "INIT q = 0\nq' = y\nSTOPTIME = 2\nDT = 0.25\nROOTTOL = 1e-10\n";
    const auto root = [](double t) { return std::sqrt(t + 1); };
    const std::vector<moving_case> cases = {
        {SQRT_ROOT, "euler", {{"r", root}}, 1e-3},
        {SQRT_ROOT, "rk4", {{"r", root}}, 1e-3},
        {SQRT_ROOT, "auto", {{"r", root}}, 1e-3},
        // Both roots lie inside the limits: the guess picks the branch, and
        // every later solve starts from the last root.
        {"GUESS r = -1\nROOTS r = r^2 - TIME - 1\nLIMIT r >= -10\nLIMIT r <= 10\nSTOPTIME = 3\nDT = 0.125\n",
         "rk4",
         {{"r", [](double t) { return -std::sqrt(t + 1); }}},
         1e-3},
        // q' = y = TIME + 1 is integrated exactly by RK4 only when every
        // trial sees the root at its own time.
        {WITH_MEMBER,
         "rk4",
         {{"s", root}, {"y", [](double t) { return t + 1; }}, {"q", [](double t) { return t + t * t / 2; }}},
         1e-9},
        {WITH_MEMBER, "rk2", {{"q", [](double t) { return t + t * t / 2; }}}, 1e-9},
    };
    for (const moving_case& c : cases) {
        std::vector<std::string> stored = {"TIME"};
        for (const tracked& t : c.expect) stored.push_back(t.name);
        interpreted_run run(c.text, stored);
        run.m->method = model::iml().find(c.method);
        ASSERT_TRUE(run.run()) << c.method;
        EXPECT_EQ(run.info.fpflags, 0) << c.method;
        ASSERT_GT(run.out.rows, 8) << c.method;
        for (int row = 0; row < run.out.rows; ++row) {
            const double t = double(run.at(row, "TIME"));
            for (const tracked& e : c.expect)
                expect_close(run.at(row, e.name), e.value(t), c.rel,
                             std::string(c.method) + " " + e.name + " at TIME " + std::to_string(t));
        }
    }
}

struct group_case {
    const char* text;
    std::vector<tracked> expect;
};

TEST(RootFinder, CoupledGroupsAreSolvedTogether) {
    const auto constant = [](double v) { return [v](double) { return v; }; };
    const std::vector<group_case> cases = {
        {"GUESS x = 1\nROOTI x = x + y - 3\nLIMIT x >= 0\nLIMIT x <= 9\n"
         "GUESS y = 1\nROOTI y = x - y - 1\nLIMIT y >= 0\nLIMIT y <= 9\n",
         {{"x", constant(2)}, {"y", constant(1)}}},
        {"GUESS x = 1\nROOTI x = x*x + y*y - 4\nLIMIT x >= 0\nLIMIT x <= 5\n"
         "GUESS y = 0.5\nROOTI y = x - y\nLIMIT y >= 0\nLIMIT y <= 5\n",
         {{"x", constant(SQRT2)}, {"y", constant(SQRT2)}}},
        // A converter of the group is recomputed from the root found.
        {"GUESS x = 1\nROOTI x = y - 2\nLIMIT x >= 0\nLIMIT x <= 9\ny = x*x\n",
         {{"x", constant(SQRT2)}, {"y", constant(2)}}},
        // So is a reservoir whose INIT the equation reads.
        {"GUESS r = 1\nROOTI r = r*r - y\nLIMIT r >= 0\nLIMIT r <= 10\nINIT y = r + 2\ny' = 0\n",
         {{"r", constant(2)}, {"y", constant(4)}}},
        {"GUESS a = 1\nROOTS a = a + b - TIME - 3\nLIMIT a >= 0\nLIMIT a <= 9\n"
         "GUESS b = 1\nROOTS b = a - b - 1\nLIMIT b >= 0\nLIMIT b <= 9\n",
         {{"a", [](double t) { return (t + 4) / 2; }}, {"b", [](double t) { return (t + 2) / 2; }}}},
    };
    for (const group_case& c : cases) {
        std::vector<std::string> stored = {"TIME"};
        for (const tracked& t : c.expect) stored.push_back(t.name);
        interpreted_run run(std::string(c.text) + "STOPTIME = 2\nDT = 0.5\nROOTTOL = 1e-9\n", stored);
        EXPECT_EQ(run.m->nroots, 1) << c.text;
        ASSERT_TRUE(run.run()) << c.text;
        EXPECT_EQ(run.info.fpflags, 0) << c.text;
        for (int row = 0; row < run.out.rows; ++row) {
            const double t = double(run.at(row, "TIME"));
            for (const tracked& e : c.expect)
                expect_close(run.at(row, e.name), e.value(t), 1e-9, std::string(c.text) + e.name + " at " + std::to_string(t));
        }
    }
}

TEST(RootFinder, FailedSolveGivesNaNAndTheInvalidFlag) {
    const std::string text = "GUESS x = 1\nROOTI x = x*x + 1\nLIMIT x >= -10\nLIMIT x <= 10\nz = 2*x\nSTOPTIME = 1\n";
    {
        interpreted_run run(text, {"x", "z"});
        EXPECT_FALSE(run.run());  // stopped at the first poll
        EXPECT_EQ(run.info.fpflags, FPF_INVALID);
        ASSERT_EQ(run.out.rows, 1);
        EXPECT_TRUE(std::isnan(run.at(0, "x")));
        EXPECT_TRUE(std::isnan(run.at(0, "z")));
    }
    interpreted_run run(text, {"x", "z"});
    run.m->stop_on_fpe = false;
    EXPECT_TRUE(run.run());
    EXPECT_EQ(run.info.fpflags, FPF_INVALID);
    EXPECT_GT(run.out.rows, 1);
    for (int row = 0; row < run.out.rows; ++row) {
        EXPECT_TRUE(std::isnan(run.at(row, "x"))) << row;
        EXPECT_TRUE(std::isnan(run.at(row, "z"))) << row;
    }
}

// The root stays at 5 while the upper limit falls past it: from then on
// the step root finder fails instead of returning its last root.
TEST(RootFinder, RootOutsideTheLimitsIsNeverReturned) {
    interpreted_run run("GUESS s = 5\nROOTS s = s - 5\nLIMIT s >= 0\nLIMIT s <= 10 - TIME\nSTOPTIME = 8\nDT = 1\n",
                  {"TIME", "s"});
    run.m->stop_on_fpe = false;
    EXPECT_TRUE(run.run());
    EXPECT_EQ(run.info.fpflags, FPF_INVALID);
    ASSERT_EQ(run.out.rows, 9);
    for (int row = 0; row < run.out.rows; ++row) {
        if (row <= 5)
            EXPECT_EQ(run.at(row, "s"), 5) << row;
        else
            EXPECT_TRUE(std::isnan(run.at(row, "s"))) << row;
    }
}

// The first residual overflows (EXP of 9000) and the solver restarts from
// random points until one is below 5.
const char* const OVERFLOWING_START =
    "GUESS x = 9\nROOTI x = x*x - 2 + (IF x > 5 THEN EXP(1000*x) ELSE 0)\nLIMIT x >= 0\nLIMIT x <= 10\n"
    "STOPTIME = 1\n";

TEST(RootFinder, FlagsRaisedWhileSearchingDoNotReachTheRun) {
    interpreted_run run(OVERFLOWING_START, {"x"});
    ASSERT_TRUE(run.run());
    EXPECT_EQ(run.info.fpflags, 0);
    expect_close(run.last("x"), SQRT2, 1e-3, "x");
}

// Flags raised before a solve survive it, the ones raised inside it vanish,
// from the x87 status word and from MXCSR alike.
TEST(RootFinder, SolveRestoresTheFloatingPointEnvironment) {
    interpreted_run run(OVERFLOWING_START);
    fp_clear_status();
    std::feraiseexcept(FE_DIVBYZERO);
    run.m->interp_init();
    const int raised = std::fetestexcept(FE_ALL_EXCEPT);
    fp_clear_status();
    EXPECT_EQ(raised & (FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID), FE_DIVBYZERO);
    uint16_t x87_status = 0;
    __asm__ __volatile__("fnstsw %0" : "=m"(x87_status));
    EXPECT_EQ(x87_status & 0x08, 0);       // overflow
    EXPECT_EQ(_mm_getcsr() & 0x08u, 0u);  // overflow
    EXPECT_NEAR(run.value("x"), SQRT2, 1e-3 * SQRT2);
}

TEST(RootFinder, RepeatedRunsGiveTheSameRoot) {
    interpreted_run first(OVERFLOWING_START);
    interpreted_run second(OVERFLOWING_START);
    std::vector<double> roots;
    for (interpreted_run* r : {&first, &first, &second}) {
        ASSERT_TRUE(r->run());
        roots.push_back(r->value("x"));
    }
    EXPECT_EQ(roots[0], roots[1]);
    EXPECT_EQ(roots[0], roots[2]);
}

TEST(RootFinder, GroupsListUnknownsAndOtherMembersInOrder) {
    std::unique_ptr<model> m = compile(
        "GUESS x = 1\nROOTI x = x + y - w\nLIMIT x >= 0\nLIMIT x <= 9\nw = 3 + 0*x\n"
        "GUESS y = 1\nROOTI y = x - y - 1\nLIMIT y >= 0\nLIMIT y <= 9\n");
    symbol& x = m->symbols[size_t(m->find("x"))];
    ASSERT_NE(x.rootfinder, nullptr);
    const rootfinder& r = *x.rootfinder;
    EXPECT_EQ(r.n, 2);
    ASSERT_EQ(r.unknowns.size(), 2u);
    EXPECT_EQ(r.unknowns[0], &x);
    EXPECT_EQ(r.unknowns[1]->name, "y");
    ASSERT_EQ(r.others.size(), 1u);
    EXPECT_EQ(r.others[0]->name, "w");
    EXPECT_EQ(r.x.size(), 2u);
    EXPECT_EQ(r.bounds.size(), 4u);
    EXPECT_EQ(r.solver, &newton_solve);
    EXPECT_EQ(m->symbols[size_t(m->find("y"))].rootfinder, nullptr);
}

}  // namespace
