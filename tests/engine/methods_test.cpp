/*
 * Tests the integration methods at three levels: the records that describe them, whole runs of
 * small models, and the Jacobian and LU routines called directly. Model texts go through
 * model_run, whose final values, step counts and output rows are compared with closed-form
 * solutions, published values or a hand-written adaptive loop. That loop has to keep its
 * arithmetic in the engine's order, since its results are compared for exact equality. The
 * Jacobian test needs its model initialized before a method context is built over it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/plugin_imeth.h"
#include "run/method_context.h"
#include "run_support.h"

namespace {

TEST(IntegrationMethods, BuiltInRecords) {
    struct record {
        const char* name;
        const char* description;
        bool fixed;
        int nvec, nmat, flags;
    };
    // The order counts too: a model holds its method as an index into this list, so rk4 has to
    // stay at 2 and stiff at 4.
    const std::vector<record> expected = {
        {"euler", "Euler's Method", true, 0, 0, 0},
        {"rk2", "Runge-Kutta 2", true, 0, 0, 0},
        {"rk4", "Runge-Kutta 4", true, 3, 0, 0},
        {"auto", "Auto-stepsize", false, 4, 0, 1},
        {"stiff", "Rosenbrock (stiff)", false, 4, 2, 1},
    };
    const model::IMethList& list = model::iml();
    ASSERT_GE(list.size(), 5);
    for (size_t i = 0; i < expected.size(); ++i) {
        const PLUGIN_IMETH* m = list.get(int(i));
        ASSERT_NE(m, nullptr);
        EXPECT_STREQ(m->name, expected[i].name);
        EXPECT_STREQ(m->description, expected[i].description);
        EXPECT_EQ(m->fixed != nullptr, expected[i].fixed) << m->name;
        EXPECT_EQ(m->variable != nullptr, !expected[i].fixed) << m->name;
        EXPECT_EQ(m->nvec, expected[i].nvec) << m->name;
        EXPECT_EQ(m->nmat, expected[i].nmat) << m->name;
        EXPECT_EQ(m->flags, expected[i].flags) << m->name;
    }
    // Names are compared without regard to case, and descriptions are not searched, so euler's
    // description gives -1.
    EXPECT_EQ(list.find("RK4"), 2);
    EXPECT_EQ(list.find("Stiff"), 4);
    EXPECT_EQ(list.find("Euler's Method"), -1);
    EXPECT_EQ(list.get(-1), nullptr);
    EXPECT_EQ(list.get(list.size()), nullptr);
    // A model text without a METHOD statement gets index 2, rk4.
    EXPECT_EQ(compile("")->method, 2);
}

TEST(IntegrationMethods, AddingAppendsEvenRepeatedRecords) {
    model::IMethList list;
    PLUGIN_IMETH extra[2] = {{"one", "", nullptr, nullptr, 0, 0, 0}, {"two", "", nullptr, nullptr, 0, 0, 0}};
    // A count of 0 adds nothing, so the five built-in records remain. The next two calls put "one"
    // at 5, "two" at 6 and "two" again at 7. A search returns the first match, 6, while get
    // returns the caller's own pointer, so the array has to outlive its use through the list.
    list.add(extra, 0);
    EXPECT_EQ(list.size(), 5);
    list.add(extra, 2);
    list.add(extra + 1, 1);
    EXPECT_EQ(list.size(), 8);
    EXPECT_EQ(list.find("TWO"), 6);
    EXPECT_EQ(list.get(7), extra + 1);
}

// A method the context cannot serve fails the run before any step.
TEST(IntegrationMethods, UnusableRecordsAreRunErrors) {
    PLUGIN_IMETH none = {"none", "", nullptr, nullptr, 0, 0, 0};
    // Borrows euler's step function so that the nine work vectors are what gets the record
    // refused.
    PLUGIN_IMETH greedy = {"greedy", "", model::iml().get(0)->fixed, nullptr, 9, 0, 0};
    EXPECT_EQ(error_of([&] { check_method(none); }).message, "integration method has no step function");
    EXPECT_EQ(error_of([&] { check_method(greedy); }).message,
              "integration method needs too many work vectors or matrices");
}

TEST(IntegrationMethods, Rk4OneStep) {
    model_run r("y' = y\nINIT y = 1\nDT = 0.1\nSTOPTIME = 0.1\nMETHOD rk4\n", {"y"});
    ASSERT_TRUE(r.run());
    // For y' = y one step multiplies y by 1 + h + h^2/2 + h^3/6 + h^4/24; with h = 0.1 that is 1.1
    // + 0.005 + 0.000166667 + 0.000004167.
    EXPECT_NEAR(r.value("y"), 1.10517083333333333, 1e-15);
    EXPECT_EQ(r.last("y"), as_result(r.value("y")));
}

// The adaptive method step by step, written out for x' = -x together with
// TIME (derivative 1), as the run gives it.
struct reference_run {
    int steps = 0;
    double x = 1, t = 0;
};

reference_run cash_karp_reference(double stop, double dtmin, double dtmax, double tol) {
    reference_run r;
    // With a derivative of 1 every stage slope is 1, so TIME's error estimate is the bare sum of
    // the weights, zero but for rounding. It stays written as a sum to keep that rounding, as does
    // the slope below, which comes to about 1.
    const double ones_error = std::fabs(0.004293774801587311 + 0.019321986607142856 + 0.034155026830808066 -
                                        0.03910220214568039 - 0.018668586093857853);
    const double ones_slope = 0.09788359788359788 + 0.4025764895330113 + 0.21043771043771045 + 0.2891022021456804;
    double remaining = stop - r.t, proposed = dtmin;
    for (;;) {
        if (proposed > remaining) proposed = remaining;
        double h = proposed, next, k3, k4, k6;
        // A rejected step leaves x where it was, so the retries below can reuse k1.
        const double k1 = -r.x;
        for (;;) {
            // Each w is a weighted mean of the slopes so far: here 0.2 * 5 = 1, and in w1 (0.225 +
            // 0.075) * 3.33 = 1. Folding the factors together is equal on paper but may change the
            // last bits, which the exact comparison would catch.
            const double w0 = k1 * 0.2 * 5.0;
            const double k2 = -(r.x + 0.2 * h * w0);
            const double w1 = (0.225 * k2 + 0.075 * k1) * 3.3333333333333335;
            k3 = -(r.x + 0.3 * h * w1);
            const double w2 = (1.2 * k3 - 0.9 * k2 + 0.3 * k1) * 1.6666666666666667;
            k4 = -(r.x + 0.6 * h * w2);
            const double w3 =
                1.2962962962962963 * k4 - 0.2037037037037037 * k1 - 2.5925925925925926 * k3 + 2.5 * k2;
            const double k5 = -(r.x + h * w3);
            const double w4 = (0.029495804398148147 * k1 + 0.40034541377314814 * k4 + 0.061767578125 * k5 +
                               0.041594328703703706 * k3 + 0.341796875 * k2) *
                              1.1428571428571428;
            k6 = -(r.x + 0.875 * h * w4);
            double ex = std::fabs(0.004293774801587311 * k1 + 0.019321986607142856 * k5 + 0.034155026830808066 * k4 -
                                  0.03910220214568039 * k6 - 0.018668586093857853 * k3);
            // The error is absolute while |x| is at most 1 and relative above that: at x = 4 an
            // error of 0.02 counts as 0.005.
            if (std::fabs(r.x) > 1) ex /= std::fabs(r.x);
            double et = ones_error;
            if (std::fabs(r.t) > 1) et /= std::fabs(r.t);
            // The worse of the two variables decides. The floor of 1e-100 avoids a division by
            // zero when both errors are 0.
            const double err = std::max({1e-100, et, ex}) * h;
            // The step scales with the fifth root of tol / err: an error 32 times the tolerance
            // gives 0.99 * 0.5 = 0.495.
            double factor = 0.99 * std::exp(0.2 * std::log(tol / err));
            factor = std::min(std::max(factor, 0.1), 10.0);
            next = std::min(std::max(factor * h, dtmin), dtmax);
            // A step no longer than dtmin is accepted whatever its error, so the retries come to
            // an end.
            if (!(err > tol && h > dtmin)) break;
            h = next;
        }
        const double slope = 0.09788359788359788 * k1 + 0.4025764895330113 * k3 + 0.21043771043771045 * k4 +
                             0.2891022021456804 * k6;
        r.x += h * slope;
        r.t += h * ones_slope;
        ++r.steps;
        proposed = next;
        // Counting down, instead of taking stop - r.t, leaves exactly 0 after a step of h ==
        // remaining, even where the rounded t misses stop by a few bits.
        remaining -= h;
        if (!(remaining > 0)) return r;
    }
}

TEST(IntegrationMethods, AutoFollowsTheCashKarpSteps) {
    model_run r("x' = -x\nINIT x = 1\nSTOPTIME = 2\nTOLERANCE = 1e-7\nDTMAX = 0.5\nMETHOD auto\n", {"TIME", "x"});
    ASSERT_TRUE(r.run());
    // The model sets no DTMIN, so the 1e-6 here has to equal the default it runs with; it is also
    // the first step tried.
    const reference_run ref = cash_karp_reference(2, 1e-6, 0.5, 1e-7);
    EXPECT_GT(ref.steps, 10);
    EXPECT_EQ(r.info.steps, ref.steps);
    EXPECT_EQ(r.value("x"), ref.x);
    EXPECT_EQ(r.value("TIME"), ref.t);
    EXPECT_EQ(r.out.rows, ref.steps + 1);  // DTOUT 0: every step
    EXPECT_NEAR(r.value("x"), std::exp(-2.0), 1e-6);
    // The last step lands on STOPTIME.
    EXPECT_NEAR(r.value("TIME"), 2, 4 * 2 * 2.2e-16);
    EXPECT_EQ(r.m->header()->nominal, 0.5);
}

TEST(IntegrationMethods, VariableStepRowsFollowDtout) {
    model_run r("x' = -x\nINIT x = 1\nSTOPTIME = 2\nDTOUT = 0.5\nTOLERANCE = 1e-7\nDTMAX = 0.1\nMETHOD auto\n",
                {"TIME"});
    ASSERT_TRUE(r.run());
    // A row once DTOUT has passed since the last one, and at STOPTIME.
    ASSERT_GE(r.out.rows, 4);
    const double rounding = ENGINE_DOUBLE_BUILD ? 1e-9 : 1e-5;
    // The last row is left out because STOPTIME may come before a full DTOUT has passed.
    for (int row = 1; row < r.out.rows - 1; ++row) {
        const double gap = double(r.at(row, "TIME")) - r.at(row - 1, "TIME");
        EXPECT_GE(gap, 0.5 - rounding) << row;
        EXPECT_LE(gap, 0.6 + rounding) << row;  // DTOUT plus at most one DTMAX step
    }
    EXPECT_NEAR(r.last("TIME"), 2, 1e-6);
}

// A zero error estimate gives factor 10 and the steps grow tenfold up to
// DTMAX, and the last step is shortened to land on STOPTIME.
TEST(IntegrationMethods, AutoGrowsTenfoldUpToDtmax) {
    model_run r("x' = 1\nINIT x = 0\nSTOPTIME = 3\nDTMAX = 0.5\nMETHOD auto\n", {"TIME"});
    ASSERT_TRUE(r.run());
    // Six steps from 1e-6 to 0.1 cover 0.111111, five of 0.5 bring TIME to 2.611111, and a twelfth
    // of about 0.388889 reaches 3.
    ASSERT_EQ(r.info.steps, 12);
    std::vector<double> steps;
    for (int row = 1; row < r.out.rows; ++row) steps.push_back(double(r.at(row, "TIME")) - r.at(row - 1, "TIME"));
    const double tolerance = ENGINE_DOUBLE_BUILD ? 1e-12 : 1e-6;
    double h = 1e-6;
    for (int i = 0; i < 6; ++i, h *= 10) EXPECT_NEAR(steps[size_t(i)], h, h * 1e-9 + tolerance) << i;
    for (int i = 6; i < 11; ++i) EXPECT_NEAR(steps[size_t(i)], 0.5, tolerance) << i;
    EXPECT_LT(steps[11], 0.5);
    EXPECT_NEAR(r.value("TIME"), 3, 4 * 3 * 2.2e-16);
}

// When no step meets the tolerance, steps of DTMIN are taken and accepted.
TEST(IntegrationMethods, AutoAcceptsDtminSteps) {
    for (const char* method : {"auto", "stiff"}) {
        SCOPED_TRACE(method);
        model_run r(std::string("x' = -x * x\nINIT x = 1\nSTOPTIME = 1\nDTMIN = 0.125\nTOLERANCE = 1e-300\nMETHOD ") +
                        method + "\n",
                    {"TIME"});
        ASSERT_TRUE(r.run());
        // 1 / 0.125 = 8, and 0.125 is exact in binary, so no sliver of time is left over for a
        // ninth step.
        EXPECT_EQ(r.info.steps, 8);
        // TIME moves along the method's slope for it, 1 up to rounding.
        for (int row = 0; row < r.out.rows; ++row) EXPECT_NEAR(r.at(row, "TIME"), 0.125 * row, 1e-12) << row;
    }
}

// y1' = 998 y1 + 1998 y2, y2' = -999 y1 - 1999 y2 from (1, 0): eigenvalues
// -1 and -1000; y1 = 2 exp(-t) - exp(-1000 t), y2 = exp(-1000 t) - exp(-t).
TEST(IntegrationMethods, StiffSolvesAStiffLinearSystem) {
    const char* text = "y1' = 998 * y1 + 1998 * y2\ny2' = -999 * y1 - 1999 * y2\nINIT y1 = 1\nINIT y2 = 0\n"
                       "STOPTIME = 10\nTOLERANCE = 1e-5\nDTOUT = 10\n";
    model_run stiff(text, {"y1", "y2"});
    // The text names no method; setting the index after compiling lets both runs share the same
    // equations and settings.
    stiff.m->method = model::iml().find("stiff");
    ASSERT_TRUE(stiff.run());
    model_run explicit_run(text, {"y1", "y2"});
    explicit_run.m->method = model::iml().find("auto");
    ASSERT_TRUE(explicit_run.run());
    // At t = 10 the exp(-1000 t) terms are too small to matter, so only the slow part of the
    // solution is left.
    const double y1 = 2 * std::exp(-10.0), y2 = -std::exp(-10.0);
    EXPECT_NEAR(stiff.value("y1"), y1, 1e-5);
    EXPECT_NEAR(stiff.value("y2"), y2, 1e-5);
    EXPECT_NEAR(explicit_run.value("y1"), y1, 1e-5);
    // The explicit method is held to tiny steps by stability.
    EXPECT_LT(stiff.info.steps * 10, explicit_run.info.steps);
}

// Robertson's chemical kinetics against its published values at t = 40.
TEST(IntegrationMethods, StiffSolvesRobertson) {
    model_run r("y1' = -0.04 * y1 + 1e4 * y2 * y3\ny2' = 0.04 * y1 - 1e4 * y2 * y3 - 3e7 * y2 * y2\n"
                "y3' = 3e7 * y2 * y2\nINIT y1 = 1\nINIT y2 = 0\nINIT y3 = 0\n"
                "STOPTIME = 40\nDTMAX = 10\nTOLERANCE = 1e-6\nDTOUT = 40\nMETHOD stiff\n",
                {"y1", "y2", "y3"});
    ASSERT_TRUE(r.run());
    EXPECT_EQ(r.info.fpflags, 0);
    EXPECT_NEAR(r.value("y1"), 0.7158271, 1e-5);
    EXPECT_NEAR(r.value("y2"), 9.185535e-6, 1e-8);
    EXPECT_NEAR(r.value("y3"), 0.2841637, 1e-5);
    // The three derivatives add up to zero, so the total stays at its initial 1.
    EXPECT_NEAR(r.value("y1") + r.value("y2") + r.value("y3"), 1, 1e-6);
    // DTOUT equals STOPTIME, which leaves one row at the start and one at the end.
    EXPECT_EQ(r.out.rows, 2);
}

// A method context over a linear model: its Jacobian and the model state
// around it.
class JacobianTest : public ::testing::Test {
protected:
    JacobianTest() : r("a' = 3 * a - 2 * b\nb' = 0.1 * a + TIME\nINIT a = 0.1\nINIT b = 7\nSTARTTIME = 1\n") {
        // Takes the place of a run: the state gets its initial values, and the state count is
        // stored before the test builds its method_context.
        r.m->nstates = r.m->interp_init();
    }
    model_run r;
};

TEST_F(JacobianTest, ForwardDifferencesLeaveTheStateAsItWas) {
    method_context mc(*r.m, *model::iml().get(model::iml().find("stiff")));
    imc_context& c = mc.ctx;
    ASSERT_EQ(c.n, 3);  // TIME, a, b
    std::vector<double> before;
    // The entries of c.y are pointers into the live state, so the values themselves have to be
    // copied for the comparison.
    for (int i = 0; i < c.n; ++i) before.push_back(*c.y[i]);
    imc_jacobian(&c, c.mat[0].rows);
    // Compares bits, not values within a tolerance: adding an increment and subtracting it again
    // could leave a rounding error behind, which must not reach the state.
    for (int i = 0; i < c.n; ++i) EXPECT_EQ(std::memcmp(&before[size_t(i)], c.y[i], sizeof(double)), 0) << i;
    // A symbol's state is a byte offset, so dividing by 8, the size of a double, gives its index;
    // TIME comes first, at 0.
    const int t = 0, a = r.m->scalar(r.sym("a"))->state / 8, b = r.m->scalar(r.sym("b"))->state / 8;
    // J[i][j] is the change of state i's derivative with state j, so the row of a' = 3 * a - 2 * b
    // holds 3 and -2.
    double** J = c.mat[0].rows;
    // Forward differences of about 2^-30 relative: a few digits are lost.
    EXPECT_NEAR(J[a][a], 3, 1e-4);
    EXPECT_NEAR(J[a][b], -2, 1e-4);
    EXPECT_NEAR(J[b][a], 0.1, 1e-4);
    EXPECT_NEAR(J[b][t], 1, 1e-4);
    // These two are exact: TIME's slope is constant and a' does not use TIME, so both sides of the
    // difference are the same number.
    EXPECT_EQ(J[t][a], 0);
    EXPECT_EQ(J[a][t], 0);
}

TEST(LuDecomposition, SolvesWithPivoting) {
    const double a[3][3] = {{0, 2, 1}, {1, 1, 1}, {4, -2, 3}};
    const double x[3] = {1, -2, 3};
    LUMatrix lu;
    lu.alloc(3);
    double b[3];
    for (int i = 0; i < 3; ++i) {
        b[i] = 0;
        for (int j = 0; j < 3; ++j) {
            lu.rows[i][j] = a[i][j];
            // Builds the right side from a known solution: b becomes -1, 2, 17, and solving must
            // give back 1, -2, 3.
            b[i] += a[i][j] * x[j];
        }
    }
    double scale[3];
    // The factors replace the matrix in lu.rows, so the decomposition has to come before the
    // solve, which then overwrites b with the solution.
    imc_lu_decomp(lu.rows, scale, 3);
    EXPECT_NE(lu.pivots(3)[0], 0);  // a zero in the corner forces a row swap
    imc_lu_solve(lu.rows, b, 3);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(b[i], x[i], 1e-14) << i;
    lu.alloc(5);  // reallocation frees the old block
    // The rows lie one after another in a single block, five doubles apart.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(lu.rows[i], reinterpret_cast<double*>(lu.rows[0]) + 5 * i);
}

TEST(LuDecomposition, SingularMatrixGivesNonFiniteSolution) {
    LUMatrix lu;
    lu.alloc(2);
    lu.rows[0][0] = 1, lu.rows[0][1] = 2;
    lu.rows[1][0] = 2, lu.rows[1][1] = 4;
    double scale[2], b[2] = {1, 1};
    // The second row is twice the first, so elimination leaves 4 - 2 * 2 = 0 as the last pivot, or
    // 2 - 0.5 * 4 = 0 if the rows are swapped. Dividing by it makes the solution non-finite, which
    // is how a caller can tell.
    imc_lu_decomp(lu.rows, scale, 2);
    imc_lu_solve(lu.rows, b, 2);
    EXPECT_FALSE(std::isfinite(b[0]) && std::isfinite(b[1]));
}

}  // namespace
