/*
 * Checks the builtins that depend on time or keep state over a run, at three levels. The plain
 * shape and delay functions are called directly, then nodes are created from the builtin table
 * with constant arguments, and last whole model texts are compiled and run under several
 * integration methods. Delay state follows a fixed order of zeroed block, delay_start, a
 * delay_update per step and delay_free. In the run tests the method and parameters are set before
 * run(), and the output rows are then compared with closed formulas at each row's own TIME.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "builtins/time/delay.h"
#include "builtins/time/time_functions.h"
#include "builtins/time/netflow.h"
#include "engine/builtin.h"
#include "engine/model.h"
#include "run_support.h"
#include "tests/support/engine/engine_helpers.h"

namespace {

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

// Makes a constant one character wide at the given place, so an error raised at an argument can be
// told from one raised at the call.
enode_link num(double v, int start = 0) { return enode_link(new cnode(start, start + 1, v)); }

// A call of the named builtin with constant arguments, spanning [10, 20).
std::unique_ptr<enode> call(const std::string& name, const std::vector<double>& args) {
    builtin* b = bftable().find(name);
    // Throwing ends the test with the missing name in the message instead of going on with a null
    // builtin.
    if (!b) throw xerr(name + " not in the table");
    enode_list list;
    // Arguments sit at 11, 13, 15 and so on, inside the call's span; an error at the first one
    // therefore reports start 11 and length 1.
    for (size_t k = 0; k < args.size(); ++k) list.push_back(num(args[k], 11 + 2 * int(k)));
    return std::unique_ptr<enode>(b->create(list, 10, 20));
}

TEST(PulseShape, TriangleOfUnitAreaPerRepeat) {
    // PULSE(1, 0, 1) with a nominal step of 0.1: height 10 at one step past
    // each pulse time, zero at the pulse time and two steps past it.
    struct sample {
        double since;
        double shape;
    };
    const std::vector<sample> samples = {
        {-0.9, 0}, {-0.05, 0}, {0, 0}, {0.05, 5}, {0.1, 10}, {0.15, 5}, {0.2, 0}, {0.5, 0}, {0.95, 0},
    };
    // The shape rises from 0 at the pulse time to 1 / 0.1 = 10 one step later and falls back to 0
    // after another step, so half a step gives 5.
    for (const sample& s : samples) EXPECT_NEAR(pulse_shape(1, s.since, 0.1), s.shape, 1e-9) << s.since;
    // Times beyond the repeat fold back onto the first pulse: 1.1 and 7.1 both lie 0.1 past a
    // pulse time.
    EXPECT_NEAR(pulse_shape(1, 1.1, 0.1), 10, 1e-9);
    EXPECT_NEAR(pulse_shape(1, 7.1, 0.1), 10, 1e-9);

    // Euler with DT 0.1: each pulse integrates to 1.
    double area = 0;
    // Of the ten steps just k = 1 meets the triangle off its zeros, and it adds 0.1 * 10 = 1.
    for (int k = 0; k < 10; ++k) area += 0.1 * pulse_shape(1, k / 10.0, 0.1);
    EXPECT_NEAR(area, 1, 1e-9);
}

// A repeat of 0 and a NaN in either argument must come out as 0, not as NaN.
TEST(PulseShape, DegenerateRepeatIsZero) {
    EXPECT_EQ(pulse_shape(0, 0.1, 0.1), 0);
    EXPECT_EQ(pulse_shape(0, 0, 0.1), 0);
    EXPECT_EQ(pulse_shape(nan, 0.1, 0.1), 0);
    EXPECT_EQ(pulse_shape(1, nan, 0.1), 0);
}

// The edge itself belongs to the step. A NaN on either side compares false and gives 0. The
// infinite case needs a direct comparison, since the difference of two equal infinities is NaN.
TEST(StepValue, Edges) {
    EXPECT_EQ(step_value(1.999, 2, 5), 0);
    EXPECT_EQ(step_value(2, 2, 5), 5);
    EXPECT_EQ(step_value(100, 2, 5), 5);
    EXPECT_EQ(step_value(2, nan, 5), 0);
    EXPECT_EQ(step_value(nan, 2, 5), 0);
    EXPECT_EQ(step_value(-inf, -inf, 5), 5);
}

// The pulse covers its start but not its end: with start 2 and width 1, time 2 gives 1 and time 3
// gives 0. A zero or NaN width leaves no time inside.
TEST(SquarePulseValue, Edges) {
    EXPECT_EQ(squarepulse_value(1.999, 2, 1), 0);
    EXPECT_EQ(squarepulse_value(2, 2, 1), 1);
    EXPECT_EQ(squarepulse_value(2.5, 2, 1), 1);
    EXPECT_EQ(squarepulse_value(3, 2, 1), 0);
    EXPECT_EQ(squarepulse_value(2, 2, 0), 0);
    EXPECT_EQ(squarepulse_value(2, 2, nan), 0);
    EXPECT_EQ(squarepulse_value(nan, 2, 1), 0);
}

TEST(SwitchBuiltin, IsGreaterThan) {
    EXPECT_EQ(call("switch", {1, 1})->eval(), 0);
    EXPECT_EQ(call("switch", {2, 1})->eval(), 1);
    EXPECT_EQ(call("switch", {1, 2})->eval(), 0);
}

// A fresh DELAY state block, as a run start leaves it before init.
struct delay_block {
    // Zeroing makes the line pointer null, the mark of a block that was not started.
    delay_block() { std::memset(&s, 0, sizeof s); }
    // Runs for blocks that were not started too, and also when a failed ASSERT leaves the test
    // early.
    ~delay_block() { delay_free(&s); }
    delay_state s;
};

TEST(DelayFunctions, InitialValueThenDelayedRamp) {
    // DELAY(TIME, 1, 7) stepped by 0.1.
    delay_block b;
    // The arguments after the state are the delay, the initial value and the start time;
    // delay_update takes the input and then the time.
    delay_start(&b.s, 1, 7, 0);
    for (int k = 0; k <= 40; ++k) {
        const double t = k / 10.0;
        delay_update(&b.s, t, t);
        // The initial value holds for the first 0.999 of the delay, and from 1 on the input of one
        // time unit ago comes out, so time 2.5 gives 1.5. No step of 0.1 lands between the two.
        if (t < 0.999)
            EXPECT_EQ(b.s.value, 7) << t;
        else
            EXPECT_NEAR(b.s.value, t - 1, 1e-12) << t;
    }
}

// The change from the initial value to the input's start value is squeezed into the last
// thousandth of the delay instead of being a jump.
TEST(DelayFunctions, MovesLinearlyFromInitialValueToStartInput) {
    delay_block b;
    delay_start(&b.s, 1, 7, 0);
    delay_update(&b.s, 0, 0);
    EXPECT_EQ(b.s.value, 7);
    delay_update(&b.s, 0.9995, 0.9995);  // halfway from (0.999, 7) to (1, 0)
    EXPECT_NEAR(b.s.value, 3.5, 1e-9);
    delay_update(&b.s, 1, 1);
    EXPECT_NEAR(b.s.value, 0, 1e-12);
}

TEST(DelayFunctions, ConstantInputWithoutInitialValue) {
    // DELAY(x, 1) with x = 3: the initial value is x's start value.
    delay_block b;
    delay_start(&b.s, 1, 3, 0);
    for (int k = 0; k <= 30; ++k) {
        delay_update(&b.s, 3, k / 10.0);
        // Interpolating between equal values has to return them exactly, so there is no tolerance
        // here.
        EXPECT_EQ(b.s.value, 3);
    }
}

TEST(DelayFunctions, NonPositiveDelayPassesInputThrough) {
    for (double d : {0.0, -1.0, nan}) {
        delay_block b;
        delay_start(&b.s, d, 7, 0);
        for (int k = 0; k < 5; ++k) {
            // A squared input differs from step to step after the start, so an output that is late
            // or still the initial 7 would be noticed.
            delay_update(&b.s, k * k, k);
            EXPECT_EQ(b.s.value, k * k) << d;
        }
    }
}

TEST(DelayFunctions, LineStaysShortAndRestartsCleanly) {
    delay_block b;
    delay_start(&b.s, 1, 0, 0);
    for (int k = 0; k <= 100000; ++k) {
        delay_update(&b.s, k, k / 100.0);
        // A delay of 1 at steps of 0.01 needs about 100 points. The bound of 103 over 100001
        // updates shows that points older than the delay are dropped.
        ASSERT_LE(b.s.line->size(), 103u);
    }
    delay_line* line = b.s.line;
    delay_start(&b.s, 2, 5, 0);  // a second start reuses the line
    EXPECT_EQ(b.s.line, line);
    // A restart leaves two points and nothing of the 100001 earlier inputs, so the next update
    // returns the new initial value 5.
    EXPECT_EQ(b.s.line->size(), 2u);
    delay_update(&b.s, 1, 0);
    EXPECT_EQ(b.s.value, 5);
}

TEST(DelayFunctions, FreeingANeverStartedBlockIsHarmless) {
    delay_block b;
    // The destructor frees the block once more at the end, so a repeated free is covered too.
    delay_free(&b.s);
    delay_update(&b.s, 4, 0);  // no line: passes through, reads nothing
    EXPECT_EQ(b.s.value, 4);
}

TEST(DelayNode, ArgumentListsShareInputAndTime) {
    std::unique_ptr<enode> two = call("delay", {1, 2});
    fnode_delay* d = dynamic_cast<fnode_delay*>(two.get());
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->init_args.size(), 3u);
    ASSERT_EQ(d->update_args.size(), 2u);
    // init (d, x shared, TIME owned), update (x owned, TIME shared)
    EXPECT_TRUE(d->update_args[0].owns());
    EXPECT_EQ(d->update_args[0]->eval(), 1);
    EXPECT_EQ(d->init_args[0]->eval(), 2);
    EXPECT_EQ(d->init_args[1].get(), d->update_args[0].get());
    EXPECT_FALSE(d->init_args[1].owns());
    EXPECT_TRUE(d->init_args[2].owns());
    EXPECT_EQ(d->update_args[1].get(), d->init_args[2].get());
    EXPECT_FALSE(d->update_args[1].owns());
    isnode* time = dynamic_cast<isnode*>(d->init_args[2].get());
    ASSERT_NE(time, nullptr);
    // The TIME node is added by DELAY and does not come from the model text, hence the start of -1
    // and the empty name.
    EXPECT_EQ(time->start, -1);
    EXPECT_EQ(time->index, int(model::SS_TIME));
    EXPECT_TRUE(time->name().empty());
    EXPECT_EQ(d->state_size, int(sizeof(delay_state)));
    EXPECT_EQ(d->destroy_fn, &delay_free);

    std::unique_ptr<enode> three = call("delay", {1, 2, 3});
    d = dynamic_cast<fnode_delay*>(three.get());
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->init_args.size(), 3u);
    // With a third argument the initial value is a node of its own, and nothing but TIME is left
    // to share.
    EXPECT_TRUE(d->init_args[1].owns());
    EXPECT_EQ(d->init_args[1]->eval(), 3);
}

TEST(TimeBuiltins, CreateTheirNodes) {
    // The temporary node lives until the end of the whole statement, so the cast pointer is still
    // valid when it is compared.
    EXPECT_NE(dynamic_cast<fnode_pulse*>(call("pulse", {1, 2, 3}).get()), nullptr);
    EXPECT_NE(dynamic_cast<fnode_step*>(call("step", {1, 2}).get()), nullptr);
    EXPECT_NE(dynamic_cast<fnode_squarepulse*>(call("squarepulse", {1, 2}).get()), nullptr);
    EXPECT_NE(dynamic_cast<fnode_stepsize*>(call("stepsize", {}).get()), nullptr);
    EXPECT_NE(dynamic_cast<fnode_init*>(call("init", {1}).get()), nullptr);
    EXPECT_NE(dynamic_cast<fnode_netflow*>(call("netflow", {1}).get()), nullptr);
}

TEST(TimeBuiltins, RefusedWithoutContext) {
    symbol_list deps;
    for (const auto& c : std::vector<std::pair<std::string, std::vector<double>>>{
             {"pulse", {1, 2, 3}}, {"step", {1, 2}}, {"squarepulse", {1, 2}}, {"stepsize", {}},
             {"init", {1}}, {"delay", {1, 2}}}) {
        std::unique_ptr<enode> n = call(c.first, c.second);
        // A dependency list is supplied but no model, stateful list or symbol. The refusal must
        // cover the whole call, from 10 to 20, and not an argument.
        const caught_error e = error_of([&] { n->resolve(nullptr, &deps, nullptr, nullptr); });
        EXPECT_EQ(e.message, "builtin cannot be used in this context") << c.first;
        EXPECT_TRUE(e.parse);
        EXPECT_EQ(e.start, 10);
        EXPECT_EQ(e.length, 10);
    }
}

TEST(TimeBuiltins, InitDoesNotMakeItsEquationVary) {
    std::unique_ptr<enode> n = call("init", {5});
    symbol_list out;
    // INIT reports 0, so an equation using it does not count as varying, whereas STEPSIZE reports
    // 1 without naming any symbol.
    EXPECT_EQ(n->deps(out), 0);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(call("stepsize", {})->deps(out), 1);
}

TEST(NetflowNode, ArgumentMustBeAReservoirReference) {
    // Raised at the argument's own text.
    std::unique_ptr<enode> n = call("netflow", {1});
    const caught_error e = error_of([&] { n->resolve(nullptr, nullptr, nullptr, nullptr); });
    EXPECT_EQ(e.message, "argument must be a reservoir");
    EXPECT_EQ(e.start, 11);
    EXPECT_EQ(e.length, 1);
    // The failed resolve leaves the node without a reservoir, and evaluating it has to raise an
    // error at the argument as well.
    const caught_error u = error_of([&] { n->eval(); });
    EXPECT_EQ(u.message, "argument not resolved");
    EXPECT_EQ(u.start, 11);
}

// ---- In model runs ----

const char* const all_methods[] = {"euler", "rk2", "rk4", "auto", "stiff"};
const char* const fixed_methods[] = {"euler", "rk2", "rk4"};

void use_method(model_run& r, const char* method) { r.m->method = model::iml().find(method); }

TEST(TimeBuiltinsRun, PulseIntegratesToItsVolumeWithEuler) {
    model_run r("STARTTIME = -1\nSTOPTIME = 3\nDT = 0.1\nINIT x = 0\nd/dt(x) = PULSE(1, 0, 1)\n"
                "p = PULSE(1, 0, 1)\nz = PULSE(1, 0, 0)\n",
                {"TIME", "x", "p", "z"});
    use_method(r, "euler");
    // The repeat of 0 in z raises the invalid flag, which would otherwise be able to end the run
    // before the checks.
    r.m->stop_on_fpe = false;
    ASSERT_TRUE(r.run());
    double peak = 0;
    for (int k = 0; k < r.out.rows; ++k) {
        const double t = r.at(k, "TIME");
        if (t < -0.05) {
            EXPECT_EQ(r.at(k, "p"), 0) << t;
            EXPECT_EQ(r.at(k, "x"), 0) << t;
        }
        // The windows lie between pulses, where the volume received so far is settled: 1 after the
        // pulse at time 0 and 2 after the one at time 1. Adding the pulse at time 2 gives the
        // final 3.
        if (t > 0.5 && t < 0.95) {
            EXPECT_NEAR(r.at(k, "x"), 1, 1e-5) << t;
        }
        if (t > 1.5 && t < 1.95) {
            EXPECT_NEAR(r.at(k, "x"), 2, 1e-5) << t;
        }
        EXPECT_EQ(r.at(k, "z"), 0) << t;
        peak = std::max(peak, double(r.at(k, "p")));
    }
    EXPECT_NEAR(peak, 10, 1e-5);  // height v / DT
    EXPECT_NEAR(r.last("x"), 3, 1e-5);
    EXPECT_TRUE(r.info.fpflags & 1);  // fmod(x, 0) of the repeat 0
}

TEST(TimeBuiltinsRun, PulseUsesDtmaxUnderVariableSteps) {
    model_run r("STOPTIME = 1\nDTMAX = 0.25\np = PULSE(1, 0, 1)\n", {"TIME", "p"});
    use_method(r, "auto");
    ASSERT_TRUE(r.run());
    for (int k = 0; k < r.out.rows; ++k) {
        const double t = r.at(k, "TIME");
        // The step sizes are not known in advance, so each row is compared with the shape at its
        // own time. The nominal step is DTMAX, giving a peak of 1 / 0.25 = 4.
        EXPECT_NEAR(r.at(k, "p"), pulse_shape(1, t, 0.25), 1e-5) << t;
    }
}

TEST(TimeBuiltinsRun, StepSquarePulseSwitchAndStepSizeAtStepBoundaries) {
    // DT 0.125 is exact in binary, so TIME meets the edges exactly.
    for (const char* method : fixed_methods) {
        SCOPED_TRACE(method);
        model_run r("STOPTIME = 4\nDT = 0.125\ns = STEP(5, 2)\nq = SQUAREPULSE(2, 1)\nw = SWITCH(TIME, 1)\n"
                    "h = STEPSIZE\n",
                    {"TIME", "s", "q", "w", "h"});
        use_method(r, method);
        ASSERT_TRUE(r.run());
        // 4 / 0.125 = 32 steps, plus the row at the start.
        ASSERT_EQ(r.out.rows, 33);
        for (int k = 0; k < r.out.rows; ++k) {
            const double t = r.at(k, "TIME");
            ASSERT_EQ(t, k * 0.125);
            // The edges differ: STEP and SQUAREPULSE switch on at their start time itself, while
            // SWITCH compares strictly and is still 0 at TIME 1. STEPSIZE is 0 in the first row
            // because no step has been taken.
            EXPECT_EQ(r.at(k, "s"), t >= 2 ? 5 : 0) << t;
            EXPECT_EQ(r.at(k, "q"), t >= 2 && t < 3 ? 1 : 0) << t;
            EXPECT_EQ(r.at(k, "w"), t > 1 ? 1 : 0) << t;
            EXPECT_EQ(r.at(k, "h"), k == 0 ? 0 : 0.125) << t;
        }
    }
}

TEST(TimeBuiltinsRun, StepSizeIsTheStepTakenUnderVariableSteps) {
    for (const char* method : {"auto", "stiff"}) {
        SCOPED_TRACE(method);
        model_run r("STOPTIME = 2\nDTMAX = 0.5\nINIT x = 1\nd/dt(x) = -x\nh = STEPSIZE\n", {"TIME", "h"});
        use_method(r, method);
        ASSERT_TRUE(r.run());
        // Without further rows the loop below would check nothing.
        ASSERT_GT(r.out.rows, 2);
        EXPECT_EQ(r.at(0, "h"), 0);
        for (int k = 1; k < r.out.rows; ++k)
            EXPECT_NEAR(r.at(k, "h"), r.at(k, "TIME") - r.at(k - 1, "TIME"), 1e-6) << k;
    }
}

TEST(TimeBuiltinsRun, DelayOfARampAndItsInitialValues) {
    for (const char* method : all_methods) {
        SCOPED_TRACE(method);
        // The cases are an explicit initial value, a constant input, a zero delay, and an input
        // whose own start value of 10 serves as the initial value. DTMAX keeps the variable-step
        // methods as fine as DT.
        model_run r("STOPTIME = 4\nDT = 0.125\nDTMAX = 0.125\nc = 3\nd = DELAY(TIME, 1, 7)\ne = DELAY(c, 1)\n"
                    "z = DELAY(TIME, 0)\nu = DELAY(10 - TIME, 2)\n",
                    {"TIME", "d", "e", "z", "u"});
        use_method(r, method);
        ASSERT_TRUE(r.run());
        EXPECT_EQ(r.at(0, "d"), 7);
        EXPECT_EQ(r.at(0, "u"), 10);  // the input's start value
        for (int k = 0; k < r.out.rows; ++k) {
            const double t = r.at(k, "TIME");
            // Rows between 0.999 and 1 are left out, because there the value is on its way from 7
            // to 0 and variable steps may land anywhere.
            if (t < 0.999) {
                EXPECT_EQ(r.at(k, "d"), 7) << t;
            }
            if (t >= 1) {
                EXPECT_NEAR(r.at(k, "d"), t - 1, 1e-5) << t;
            }
            if (t < 1.998) {
                EXPECT_EQ(r.at(k, "u"), 10) << t;
            }
            if (t >= 2) {
                // The input two time units ago is 10 - (t - 2) = 12 - t, which is 8 at the end.
                EXPECT_NEAR(r.at(k, "u"), 12 - t, 1e-5) << t;
            }
            EXPECT_EQ(r.at(k, "e"), 3) << t;
            EXPECT_EQ(r.at(k, "z"), r.at(k, "TIME")) << t;
        }
        EXPECT_NEAR(r.last("d"), 3, 1e-5);
    }
}

TEST(TimeBuiltinsRun, DelayOfAStatefulInputAdvancesItOnce) {
    // The input is registered once although DELAY also holds it as the
    // initial value, so the delayed stream is the plain stream, late by 1.
    model_run r("STOPTIME = 5\nDT = 1\nx = DELAY(RANDOM(0, 1, 7), 1)\ny = RANDOM(0, 1, 7)\n",
                {"TIME", "x", "y"});
    use_method(r, "euler");
    ASSERT_TRUE(r.run());
    ASSERT_EQ(r.out.rows, 6);
    EXPECT_EQ(r.at(0, "x"), r.at(0, "y"));
    // Equal seeds give both columns the same stream. Rows 0 and 1 of x both show the first number
    // of y, then x follows one row behind; an input advanced twice a step would skip numbers.
    for (int k = 1; k < r.out.rows; ++k) EXPECT_EQ(r.at(k, "x"), r.at(k - 1, "y")) << k;
}

TEST(TimeBuiltinsRun, EveryFreshRunRestartsDelayAndInit) {
    // One model serves all methods and both start times, so state left over from an earlier run
    // would show up in the next one.
    model_run r("STOPTIME = 3\nDT = 0.25\nINIT x = 5\nd/dt(x) = -x\nx0 = INIT(x)\nt0 = INIT(TIME)\n"
                "INIT y = 0\nd/dt(y) = INIT(x)\nd = DELAY(TIME, 1, 7)\n",
                {"TIME", "x", "x0", "t0", "y", "d"});
    for (const char* method : all_methods) {
        SCOPED_TRACE(method);
        use_method(r, method);
        // The previous pass of the loop left STARTTIME at 1.
        r.param("STARTTIME") = 0;
        ASSERT_TRUE(r.run());
        for (int k = 0; k < r.out.rows; ++k) {
            const double t = r.at(k, "TIME");
            EXPECT_EQ(r.at(k, "x0"), 5) << t;
            EXPECT_EQ(r.at(k, "t0"), 0) << t;
            // INIT(x) inside a rate stays at 5 while x itself decays, so y grows as a straight
            // line.
            EXPECT_NEAR(r.at(k, "y"), 5 * t, 1e-5) << t;
        }
        EXPECT_LT(r.last("x"), 1);

        // A second fresh run from STARTTIME 1 takes its own start values.
        r.param("STARTTIME") = 1;
        ASSERT_TRUE(r.run());
        EXPECT_EQ(r.at(0, "TIME"), 1);
        for (int k = 0; k < r.out.rows; ++k) {
            const double t = r.at(k, "TIME");
            EXPECT_EQ(r.at(k, "x0"), 5) << t;
            EXPECT_EQ(r.at(k, "t0"), 1) << t;
            EXPECT_NEAR(r.at(k, "y"), 5 * (t - 1), 1e-5) << t;
            // The delay counts from the new start time, so the initial value holds until 1 +
            // 0.999.
            if (t < 1.999) {
                EXPECT_EQ(r.at(k, "d"), 7) << t;
            }
        }
    }
}

TEST(TimeBuiltinsRun, NetflowIsTheChangeOfTheStepTaken) {
    for (const char* method : all_methods) {
        SCOPED_TRACE(method);
        model_run r("STOPTIME = 1\nDT = 0.25\nINIT x = 1\nd/dt(x) = x\nn = NETFLOW(x)\n", {"TIME", "x", "n"});
        use_method(r, method);
        ASSERT_TRUE(r.run());
        ASSERT_GT(r.out.rows, 2);
        EXPECT_EQ(r.at(0, "n"), 0);  // no flows at run start
        // With Euler the first step takes x from 1 to 1.25, and the net flow in that row is 0.25.
        // The tolerance scales with x.
        for (int k = 1; k < r.out.rows; ++k)
            EXPECT_NEAR(r.at(k, "n"), r.at(k, "x") - r.at(k - 1, "x"), 2e-6 * r.at(k, "x")) << k;
    }
}

TEST(TimeBuiltinsRun, NetflowOfArrayElements) {
    model_run r("STOPTIME = 1\nDT = 0.25\nINIT x[1..3] = 0\nd/dt(x[1..3]) = i\na = NETFLOW(x[2])\n"
                "b = NETFLOW(x[4])\n",
                {"TIME", "a", "b"});
    use_method(r, "euler");
    r.m->stop_on_fpe = false;
    ASSERT_TRUE(r.run());
    EXPECT_EQ(r.at(0, "a"), 0);
    EXPECT_EQ(r.at(0, "b"), 0);
    for (int k = 1; k < r.out.rows; ++k) {
        // Element 2 grows at rate 2, so a step of 0.25 adds exactly 0.5. Element 4 does not exist:
        // it reads 0 before the first step and NaN afterwards, with the invalid flag set, which is
        // why stopping on such errors is turned off.
        EXPECT_EQ(r.at(k, "a"), 0.5) << k;
        EXPECT_TRUE(std::isnan(r.at(k, "b"))) << k;
    }
    EXPECT_TRUE(r.info.fpflags & 1);
}

TEST(TimeBuiltinsRun, NetflowOfAConverterIsRefusedAtTheArgument) {
    const std::string text = "c = 1\nn = NETFLOW(c)\n";
    const caught_error e = error_of([&] { compile(text); });
    EXPECT_EQ(e.message, "c: argument must be a reservoir");
    EXPECT_TRUE(e.parse);
    // Adding 1 skips the parenthesis, so the expected span is the reservoir name alone, at offset
    // 18.
    EXPECT_EQ(e.start, int(text.find("(c)")) + 1);
    EXPECT_EQ(e.length, 1);
}

// The expression of a LIMIT has no place for per-run state, so compilation itself refuses DELAY
// and INIT there.
TEST(TimeBuiltinsRun, RefusedWhereTheModelGivesNoContext) {
    for (const char* text : {"INIT x = 0\nd/dt(x) = 1\nLIMIT x <= DELAY(1, 1)\n",
                             "INIT x = 0\nd/dt(x) = 1\nLIMIT x <= INIT(2)\n"}) {
        const caught_error e = error_of([&] { compile(text); });
        EXPECT_EQ(e.message, "builtin cannot be used in this context") << text;
    }
}

}  // namespace
