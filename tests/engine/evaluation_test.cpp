#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/numerics.h"
#include "builtins/time/netflow.h"
#include "run_support.h"

namespace {

// Initial values only: a run that takes no step.
model_run initialised(const std::string& text, const std::vector<std::string>& stored) {
    model_run r(text + "\nSTOPTIME = 0\n", stored);
    r.m->stop_on_fpe = false;
    r.m->fast = false;  // the interpreted routines' contract
    r.run();
    return r;
}

TEST(Evaluation, LimitClampKeepsTheInterpreterNaNRule) {
    struct limit_case {
        const char* text;
        double expected;  // NaN: stays NaN
    };
    const double nan = std::nan("");
    const std::vector<limit_case> cases = {
        {"y = sqrt(-1)\nLIMIT y <= 3", 3},  // not comparable: becomes the upper bound
        {"y = sqrt(-1)\nLIMIT y >= 0", nan},
        {"y = -5 + 0 * TIME\nLIMIT y >= 0", 0},
        {"y = 5\nLIMIT y >= 0\nLIMIT y <= 2", 2},
        {"y = 1\nLIMIT y >= 0\nLIMIT y <= 2", 1},
    };
    for (const limit_case& c : cases) {
        SCOPED_TRACE(c.text);
        model_run r = initialised(c.text, {"y"});
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(r.value("y")));
        else
            EXPECT_EQ(r.value("y"), c.expected);
    }
    model_run a = initialised("a[1..3] = i\nLIMIT a <= 2", {"a"});
    EXPECT_EQ(a.value("a", 0), 1);
    EXPECT_EQ(a.value("a", 1), 2);
    EXPECT_EQ(a.value("a", 2), 2);
}

TEST(Evaluation, LimitsApplyAfterEveryStep) {
    model_run r("x' = 1\nINIT x = 0\nLIMIT x <= 0.5\nDT = 0.25\nSTOPTIME = 1\nMETHOD euler\n", {"x"});
    ASSERT_TRUE(r.run());
    const std::vector<double> expected = {0, 0.25, 0.5, 0.5, 0.5};
    ASSERT_EQ(r.out.rows, 5);
    for (int row = 0; row < 5; ++row) EXPECT_EQ(r.at(row, "x"), expected[size_t(row)]) << row;
}

// Equations in both directions, a single-index equation and elements that
// no equation covers (0 at every fresh run).
TEST(Evaluation, ArrayEquationsFillTheirElements) {
    model_run r = initialised("m[1..2, 3..1] = 10 * i + j\nm[4, 2] = 99", {"m"});
    const std::vector<double> expected = {11, 12, 13, 21, 22, 23, 0, 0, 0, 0, 99, 0};
    ASSERT_EQ(r.out.cols, 12);
    for (int e = 0; e < 12; ++e) EXPECT_EQ(r.out(0, e), expected[size_t(e)]) << e;
}

TEST(Evaluation, ArrayReservoirsAndDifferenceEquationsStep) {
    model_run r("x'[1..3] = -i * x[i]\nINIT x[1..3] = 1\nINIT a[1..3] = 0\nNEXT a[1..3] = a[i] + i\n"
                "DT = 0.25\nSTOPTIME = 1\nMETHOD euler\n",
                {"x", "a"});
    ASSERT_TRUE(r.run());
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(r.last("x", i - 1), as_result(std::pow(1 - 0.25 * i, 4))) << i;
        EXPECT_EQ(r.last("a", i - 1), 4 * i) << i;
    }
}

// A custom DT step whose condition fails changes nothing but DT and is not
// taken; a taken step sets DT to the THEN value.
TEST(Evaluation, CustomDtRejectedStepChangesOnlyDt) {
    model_run r("x' = -x\nINIT x = 1\nINIT DT = 0.5\nNEXT DT = IF DT <= 0.25 THEN 0.125 ELSE DT / 4\n", {"x"});
    ASSERT_TRUE(r.m->custom_dt);
    model& m = *r.m;
    const int n = m.interp_init();
    std::vector<double> k(static_cast<size_t>(n)), slope(static_cast<size_t>(n), -1.0);
    m.interp_flows(k.data());
    const std::vector<double> before = k;
    EXPECT_FALSE(m.interp_advance(0.5, slope.data(), k.data()));
    EXPECT_EQ(r.value("DT"), 0.125);
    EXPECT_EQ(r.value("x"), 1);
    EXPECT_EQ(r.value("TIME"), 0);
    EXPECT_EQ(k, before);
    EXPECT_TRUE(m.interp_advance(0.125, slope.data(), k.data()));
    EXPECT_EQ(r.value("DT"), 0.125);
    EXPECT_EQ(r.value("x"), 1 - 0.125);
    EXPECT_EQ(r.value("TIME"), -0.125);  // the slope given for TIME was -1
}

// Each retry polls the halt object and is not counted as a step; the DT
// that the retries reach is used as it is.
TEST(Evaluation, CustomDtRetriesUntilTheStepIsTaken) {
    class poll_counter : public model::notify {
    public:
        bool halt_requested() override { return ++polls < 0; }
        int polls = 0;
    } polls;
    model_run r("x' = -x\nINIT x = 1\nINIT DT = 1\nNEXT DT = IF DT <= 0.25 THEN 1 ELSE DT / 2\n"
                "STOPTIME = 1\nMETHOD euler\n",
                {"TIME", "x"});
    r.m->notify_obj = &polls;
    ASSERT_TRUE(r.run());
    // Steps 0.25, 0.1875, 0.140625, 0.2109375, 0.2109375: each clamped to what
    // remains, then halved until at most 0.25.
    const std::vector<double> steps = {0.25, 0.1875, 0.140625, 0.2109375, 0.2109375};
    double x = 1, t = 0;
    for (double h : steps) {
        x += h * -x;
        t += h;
    }
    EXPECT_EQ(r.info.steps, 5);
    EXPECT_EQ(polls.polls, 12);
    ASSERT_EQ(r.out.rows, 6);
    EXPECT_EQ(r.last("TIME"), as_result(t));
    EXPECT_EQ(r.last("x"), as_result(x));
    EXPECT_EQ(r.m->header()->nominal, 1);  // DTMAX
}

TEST(Evaluation, CustomDtThatCannotSucceedIsARunError) {
    const std::vector<const char*> rules = {
        "IF 0 THEN 1 ELSE DT",      // the same DT again
        "IF 0 THEN 1 ELSE DT / 2",  // halves down to 0, then repeats
        "IF 0 THEN 1 ELSE 1 - DT",  // 0.5, 0.5, ...
        "IF 0 THEN 1 ELSE IF DT = 0.5 THEN 0.25 ELSE 0.5",  // a cycle of two
    };
    for (const char* rule : rules) {
        SCOPED_TRACE(rule);
        model_run r(std::string("x' = -x\nINIT x = 1\nINIT DT = 0.5\nNEXT DT = ") + rule + "\n");
        EXPECT_EQ(error_of([&] { r.run(); }).message, "custom DT retries never succeed");
        EXPECT_EQ(r.info.steps, 0);
    }
    // A step that does not move TIME would never end the run.
    model_run zero("x' = -x\nINIT x = 1\nINIT DT = 0\nNEXT DT = IF 1 THEN 0 ELSE 0\n");
    EXPECT_EQ(error_of([&] { zero.run(); }).message, "too many time steps required");
}

TEST(Evaluation, CalcFlowsGivesFlowsAtGivenPoints) {
    model_run r("x' = -2 * x\ny' = x * y\nINIT x = 1\nINIT y = 1\nz[1..2] = i\nINIT w[1..2] = 0\nw'[1..2] = 1\n");
    model& m = *r.m;
    symbol* rs[2] = {&r.sym("x"), &r.sym("y")};
    std::vector<double> xs = {1, 3}, ys = {2, 5};
    double* values[2] = {xs.data(), ys.data()};
    EXPECT_TRUE(m.calc_flows(2, rs, 2, values));
    EXPECT_EQ(xs, (std::vector<double>{-2, -6}));
    EXPECT_EQ(ys, (std::vector<double>{2, 15}));
    EXPECT_TRUE(m.calc_flows(2, rs, 0, values));
    EXPECT_EQ(xs, (std::vector<double>{-2, -6}));

    symbol* converter = &r.sym("x'");
    EXPECT_EQ(error_of([&] { m.calc_flows(1, &converter, 1, values); }).message, "'x'' is not a scalar reservoir");
    symbol* array = &r.sym("w");
    EXPECT_EQ(error_of([&] { m.calc_flows(1, &array, 1, values); }).message, "'w' is not a scalar reservoir");

    model_run bad("z' = logn(z)\nINIT z = 1\n");
    symbol* z = &bad.sym("z");
    std::vector<double> zs = {0};
    double* zv[1] = {zs.data()};
    EXPECT_FALSE(bad.m->calc_flows(1, &z, 1, zv));
    EXPECT_EQ(zs[0], -std::numeric_limits<double>::infinity());
}

TEST(Evaluation, NetflowIsTheChangeOverTheStepBeingEvaluated) {
    model_run r("x' = 2\nINIT x = 0\nINIT v[1..3] = 0\nv'[1..3] = i\n");
    model& m = *r.m;
    const int n = m.interp_init();
    symbol& x = r.sym("x");
    symbol& v = r.sym("v");
    enode_list second, outside;
    second.emplace_back(new cnode(-1, -1, 2));
    outside.emplace_back(new cnode(-1, -1, 4));
    EXPECT_EQ(netflow(m, x, nullptr), 0);  // at initialisation
    std::vector<double> k(static_cast<size_t>(n)), f(static_cast<size_t>(n));
    m.interp_flows(k.data());
    m.interp_trial(0.5, k.data(), f.data());
    EXPECT_EQ(netflow(m, x, nullptr), 1);
    EXPECT_EQ(netflow(m, v, &second), 1);
    fp_clear_status();
    EXPECT_TRUE(std::isnan(netflow(m, v, &outside)));
    EXPECT_TRUE(fp_read_status() & FPF_INVALID);
}

// The trial routine moves only the `next` values; the advance routine
// moves the values and leaves the derivatives at the new state.
TEST(Evaluation, TrialAndAdvanceContract) {
    model_run r("x' = -x\nINIT x = 1\n");
    model& m = *r.m;
    const int n = m.interp_init();
    ASSERT_EQ(n, 2);  // TIME and x
    std::vector<double> k(static_cast<size_t>(n)), f(static_cast<size_t>(n));
    m.interp_flows(k.data());
    const int xs = m.scalar(r.sym("x"))->state / 8;
    EXPECT_EQ(k[size_t(xs)], -1);
    m.interp_trial(0.5, k.data(), f.data());
    EXPECT_EQ(m.trial, 0);
    EXPECT_EQ(f[size_t(xs)], -0.5);
    EXPECT_EQ(r.value("x"), 1);
    EXPECT_TRUE(m.interp_advance(0.5, f.data(), k.data()));
    EXPECT_EQ(r.value("x"), 0.75);
    EXPECT_EQ(r.value("TIME"), 0.5);
    EXPECT_EQ(k[size_t(xs)], -0.75);
}

}  // namespace
