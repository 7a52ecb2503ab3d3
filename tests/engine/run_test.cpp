#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/numerics.h"
#include "run/x87_control.h"
#include "run_support.h"

namespace {

const double NAN_VALUE = std::numeric_limits<double>::quiet_NaN();
const double INF = std::numeric_limits<double>::infinity();

const char* const DECAY = "x' = -x\nINIT x = 1\nDT = 0.25\nSTOPTIME = 1\n";

int method_index(const char* name) { return model::iml().find(name); }

// Asks to halt at its n-th poll (never for n = 0) and counts the polls.
class halt_after : public model::notify {
public:
    explicit halt_after(int n, std::function<void()> on_poll = nullptr) : limit(n), hook(std::move(on_poll)) {}
    bool halt_requested() override {
        ++polls;
        if (hook) hook();
        return polls == limit;
    }
    int limit;
    int polls = 0;
    std::function<void()> hook;
};

// Every way of writing the flow of a reservoir, with Euler and the midpoint
// rule: on x' = -x with DT 0.25 each step multiplies x by 0.75 (Euler) or
// 0.78125 (RK2), exactly in binary.
TEST(RunDriver, FlowNotationsGiveExactFixedStepResults) {
    const std::vector<std::string> flows = {"x' = -x", "d/dt(x) = -x", "FLOW x = -x", "x(t) = x(t - dt) + (-x) * dt",
                                            "x = x + dt * (-x)"};
    struct method_case {
        const char* name;
        double factor;
    };
    for (const method_case mc : {method_case{"euler", 0.75}, method_case{"rk2", 0.78125}}) {
        for (const std::string& flow : flows) {
            SCOPED_TRACE(std::string(mc.name) + ": " + flow);
            model_run r(flow + "\nINIT x = 1\nDT = 0.25\nSTOPTIME = 1\n", {"TIME", "x"});
            r.m->method = method_index(mc.name);
            ASSERT_TRUE(r.run());
            EXPECT_EQ(r.info.steps, 4);
            EXPECT_EQ(r.info.fpflags, 0);
            ASSERT_EQ(r.out.rows, 5);
            EXPECT_EQ(r.out.capacity, 5);
            EXPECT_EQ(r.last("TIME"), 1);
            EXPECT_EQ(r.last("x"), as_result(std::pow(mc.factor, 4)));
            EXPECT_EQ(r.at(1, "x"), as_result(mc.factor));
        }
    }
}

TEST(RunDriver, OutputRowsFollowDtout) {
    struct row_case {
        double dt, dtout, start, stop;
        int steps, rows;
    };
    const std::vector<row_case> cases = {
        {0.02, 0, 0, 10, 500, 501},     // every step
        {0.02, 0.1, 0, 10, 500, 101},   // five steps per row
        {0.02, 0.03, 0, 10, 500, 251},  // 1.5 rounds to 2
        {0.02, 0.05, 0, 10, 500, 251},  // 2.5 rounds to the even 2
        {0.02, 0.01, 0, 10, 500, 501},  // below DT: one step per row
        {0.5, 0, 3, 3, 0, 1},           // STOPTIME = STARTTIME: progress exactly 1
    };
    for (const row_case& c : cases) {
        SCOPED_TRACE("DT " + std::to_string(c.dt) + " DTOUT " + std::to_string(c.dtout));
        model_run r("x' = 1\nINIT x = 0\nMETHOD euler\n");
        r.param("DT") = c.dt;
        r.param("DTOUT") = c.dtout;
        r.param("STARTTIME") = c.start;
        r.param("STOPTIME") = c.stop;
        ASSERT_TRUE(r.run());
        EXPECT_EQ(r.info.steps, c.steps);
        EXPECT_EQ(r.out.rows, c.rows);
        EXPECT_EQ(r.out.capacity, c.rows);
        // TIME, the sum of the steps, ends within rounding of STOPTIME.
        EXPECT_NEAR(r.m->progress(), 1.0, 1e-12);
    }
}

// TIME advances by the sum of the steps, not by counting them.
TEST(RunDriver, TimeIsTheSumOfTheSteps) {
    model_run r("x' = 1\nINIT x = 0\nDT = 0.1\nSTOPTIME = 10\nMETHOD euler\n");
    ASSERT_TRUE(r.run());
    double t = 0;
    for (int i = 0; i < 100; ++i) t += 0.1;
    EXPECT_EQ(r.info.steps, 100);
    EXPECT_EQ(r.value("TIME"), t);
    EXPECT_NE(t, 10.0);
    EXPECT_EQ(r.m->header()->nominal, 0.1);
}

struct check_case {
    std::string text;
    const char* method;
    std::vector<std::pair<const char*, double>> settings;
    const char* message;
};

TEST(RunDriver, ParameterChecksRefuseTheRun) {
    const std::string custom = "x' = -x\nINIT x = 1\nINIT DT = 0.5\nNEXT DT = IF 1 THEN 0.5 ELSE 0.25\n";
    const std::vector<check_case> cases = {
        {DECAY, "euler", {{"STARTTIME", 5}}, "STOPTIME must be greater than or equal to STARTTIME"},
        {DECAY, "euler", {{"STARTTIME", NAN_VALUE}}, "STARTTIME must be a number"},
        {DECAY, "auto", {{"STOPTIME", NAN_VALUE}}, "STOPTIME must be a number"},
        {DECAY, "euler", {{"DTOUT", -1}}, "DTOUT must be greater than or equal to zero"},
        {DECAY, "euler", {{"DTOUT", NAN_VALUE}}, "DTOUT must be greater than or equal to zero"},
        {custom, "auto", {}, "Cannot use variable stepsize integration method with custom DT"},
        {custom, "rk4", {{"DTMAX", 0}}, "DTMAX must be greater than zero"},
        {custom, "rk4", {{"DTMAX", NAN_VALUE}}, "DTMAX must be greater than zero"},
        {DECAY, "auto", {{"DTMIN", 0}}, "DTMIN must be greater than zero"},
        {DECAY, "stiff", {{"DTMIN", NAN_VALUE}}, "DTMIN must be greater than zero"},
        {DECAY, "auto", {{"DTMAX", 1e-7}}, "DTMAX must be greater than or equal to DTMIN"},
        {DECAY, "auto", {{"TOLERANCE", 0}}, "TOLERANCE must be greater than zero"},
        {DECAY, "euler", {{"DT", 0}}, "DT must be greater than zero"},
        {DECAY, "euler", {{"DT", -1}}, "DT must be greater than zero"},
        {DECAY, "rk4", {{"DT", NAN_VALUE}}, "DT must be greater than zero"},
        {DECAY, "euler", {{"DT", 1e-3}, {"DTOUT", 1e10}}, "DTOUT too large relative to DT"},
        {DECAY, "euler", {{"DT", INF}, {"DTOUT", INF}}, "DTOUT too large relative to DT"},
        {DECAY, "euler", {{"DT", 1e-3}, {"STOPTIME", 1e10}}, "too many time steps required"},
        {DECAY, "euler", {{"STOPTIME", INF}}, "too many time steps required"},
        {"GUESS r = 1\nROOTI r = r*r - 2\nLIMIT r >= 0\nLIMIT r <= 2\n", "euler", {{"ROOTTOL", 0}},
         "ROOTTOL must be greater than zero"},
    };
    for (const check_case& c : cases) {
        SCOPED_TRACE(c.message);
        model_run r(c.text);
        r.m->method = method_index(c.method);
        for (const auto& s : c.settings) r.param(s.first) = s.second;
        EXPECT_EQ(error_of([&] { r.run(); }).message, c.message);
        EXPECT_EQ(r.out.rows, 0);
        EXPECT_EQ(r.info.steps, 0);
    }
    model_run r(DECAY);
    r.m->method = 99;
    EXPECT_EQ(error_of([&] { r.run(); }).message, "invalid integration method name");
}

TEST(RunDriver, DifferenceEquationsUpdateSimultaneously) {
    model_run r("INIT a = 1\nINIT b = 2\nNEXT a = b\nNEXT b = a\nDT = 1\nSTOPTIME = 3\nMETHOD euler\n", {"a", "b"});
    ASSERT_TRUE(r.run());
    ASSERT_EQ(r.out.rows, 4);
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(r.at(row, "a"), row % 2 ? 2 : 1) << row;
        EXPECT_EQ(r.at(row, "b"), row % 2 ? 1 : 2) << row;
    }
}

// A trial evaluation sees a difference equation's NEXT value; the flows at
// the start of a step see its current value.
TEST(RunDriver, TrialsReadTheNextValueOfDifferenceEquations) {
    const char* text = "INIT d = 0\nNEXT d = d + 1\nx' = d\nINIT x = 0\nDT = 1\nSTOPTIME = 1\n";
    struct trial_case {
        const char* method;
        double x;
    };
    // RK4: k1 = 0, k2 = k3 = k4 = 1.
    for (const trial_case c :
         {trial_case{"euler", 0}, trial_case{"rk2", 1}, trial_case{"rk4", 5 * 0.16666666666666666}}) {
        SCOPED_TRACE(c.method);
        model_run r(text, {"x", "d"});
        r.m->method = method_index(c.method);
        ASSERT_TRUE(r.run());
        EXPECT_EQ(r.last("d"), 1);
        EXPECT_EQ(r.last("x"), as_result(c.x));
    }
}

TEST(RunContinuation, AppendsToTheSameMatrix) {
    model_run r("k = 1\nx' = -k * x\nINIT x = 1\nDT = 0.25\nSTOPTIME = 1\nMETHOD euler\n", {"TIME", "x"});
    ASSERT_TRUE(r.run());
    r.param("STOPTIME") = 2;
    r.param("k") = 2;  // parameter changes apply to the continuation
    r.store({"k"});    // the continuation keeps the fresh run's columns
    ASSERT_TRUE(r.run(true));
    EXPECT_EQ(r.info.steps, 8);
    ASSERT_EQ(r.out.rows, 9);
    EXPECT_EQ(r.out.cols, 2);
    EXPECT_EQ(r.out.capacity, 9);
    EXPECT_EQ(r.at(4, "x"), as_result(std::pow(0.75, 4)));
    EXPECT_EQ(r.last("TIME"), 2);
    EXPECT_EQ(r.last("x"), as_result(std::pow(0.75, 4) * std::pow(0.5, 4)));
}

// NETFLOW in a flow converter: the continuation starts from the derivative
// vector of the last step, as an uninterrupted run would, interpreted and
// compiled alike (and reads no storage the ended run freed).
TEST(RunContinuation, NetflowReadsTheLastStepOfTheRunBefore) {
    const std::string text =
        "INIT x = 1\nFLOW x = x\nw = NETFLOW(x)\nINIT y = 0\nFLOW y = w\nDT = 0.25\nSTOPTIME = 2\nMETHOD euler\n";
    for (bool fast : {false, true}) {
        SCOPED_TRACE(fast ? "compiled" : "interpreted");
        model_run whole(text, {"TIME", "w", "y"});
        whole.m->fast = fast;
        ASSERT_TRUE(whole.run());
        model_run halves(text, {"TIME", "w", "y"});
        halves.m->fast = fast;
        halves.param("STOPTIME") = 1;
        ASSERT_TRUE(halves.run());
        halves.param("STOPTIME") = 2;
        ASSERT_TRUE(halves.run(true));
        ASSERT_EQ(halves.out.rows, whole.out.rows);
        for (int row = 0; row < whole.out.rows; ++row) {
            EXPECT_EQ(halves.at(row, "w"), whole.at(row, "w")) << row;
            EXPECT_EQ(halves.at(row, "y"), whole.at(row, "y")) << row;
        }
        EXPECT_GT(whole.last("y"), 0.5);
    }
}

TEST(RunContinuation, RefusesAnotherMatrixOrNoRun) {
    model_run fresh(DECAY, {"TIME", "x"});
    EXPECT_EQ(error_of([&] { fresh.run(true); }).message, "no run to continue");

    model_run r(DECAY, {"TIME", "x"});
    ASSERT_TRUE(r.run());
    matrix<result_t> other(3, 1);
    r.param("STOPTIME") = 2;
    EXPECT_EQ(error_of([&] { r.m->run(other, r.info, true); }).message, "matrix dimension mismatch");
    EXPECT_EQ(other.rows, 3);
    EXPECT_EQ(r.info.steps, 4);
}

// A halted run keeps the rows of the completed output intervals; the
// continuation takes the next row where the interval ends.
TEST(RunContinuation, ResumesAHaltedRunOnItsOutputGrid) {
    model_run r("x' = -x\nINIT x = 1\nDT = 0.25\nDTOUT = 0.5\nSTOPTIME = 1\nMETHOD euler\n", {"TIME", "x"});
    halt_after halt(4);
    r.m->notify_obj = &halt;
    EXPECT_FALSE(r.run());
    EXPECT_EQ(r.info.steps, 3);
    ASSERT_EQ(r.out.rows, 2);
    EXPECT_EQ(r.last("TIME"), 0.5);
    r.m->notify_obj = nullptr;
    ASSERT_TRUE(r.run(true));
    EXPECT_EQ(r.info.steps, 4);
    ASSERT_EQ(r.out.rows, 3);
    EXPECT_EQ(r.last("TIME"), 1);
    EXPECT_EQ(r.last("x"), as_result(std::pow(0.75, 4)));
}

TEST(RunHalt, NotifyObjectAndHaltFlagStopTheRun) {
    model_run r(DECAY, {"TIME", "x"});
    r.m->method = method_index("euler");
    halt_after polled(3);
    r.m->notify_obj = &polled;
    EXPECT_FALSE(r.run());
    EXPECT_EQ(polled.polls, 3);
    EXPECT_EQ(r.info.steps, 2);
    EXPECT_EQ(r.out.rows, 3);
    EXPECT_EQ(r.out.capacity, 3);
    EXPECT_EQ(r.info.fpflags, 0);

    // The flag set from elsewhere (here from the poll) stops the run too;
    // a flag left over from before the run does not.
    model* m = r.m.get();
    halt_after flag_setter(0, [m] { m->halt = true; });
    r.m->notify_obj = &flag_setter;
    EXPECT_FALSE(r.run());
    EXPECT_EQ(r.info.steps, 0);
    r.m->notify_obj = nullptr;
    r.m->halt = true;
    EXPECT_TRUE(r.run());
    EXPECT_EQ(r.info.steps, 4);
}

TEST(RunFloatingPoint, StopsAtThePollAfterAnException) {
    struct fpe_case {
        const char* flow;
        int flag;
    };
    const std::vector<fpe_case> cases = {
        {"sqrt(x - 2)", FPF_INVALID}, {"exp(1000 + x)", FPF_OVERFLOW}, {"logn(x - 1)", FPF_DIVBYZERO}};
    for (const fpe_case& c : cases) {
        SCOPED_TRACE(c.flow);
        model_run stop(std::string("x' = ") + c.flow + "\nINIT x = 1\nDT = 0.25\nSTOPTIME = 1\n");
        EXPECT_FALSE(stop.run());
        EXPECT_EQ(stop.info.steps, 0);  // raised at the starting state
        EXPECT_EQ(stop.out.rows, 1);
        EXPECT_TRUE(stop.info.fpflags & c.flag);

        model_run go(std::string("x' = ") + c.flow + "\nINIT x = 1\nDT = 0.25\nSTOPTIME = 1\n");
        go.m->stop_on_fpe = false;
        EXPECT_TRUE(go.run());
        EXPECT_EQ(go.info.steps, 4);
        EXPECT_TRUE(go.info.fpflags & c.flag);
    }
    model_run clean(DECAY);
    EXPECT_TRUE(clean.run());
    EXPECT_EQ(clean.info.fpflags, 0);
}

// The run sets the x87 control word for the generated code and gives the
// caller's back, also when an exception passes.
TEST(RunFloatingPoint, X87ControlWordIsSetForTheRunAndRestored) {
    const uint16_t caller = 0x037F;
    x87_control_guard outer(caller);
    model_run r(DECAY);
    uint16_t seen = 0;
    halt_after probe(0, [&] { seen = x87_control_word(); });
    r.m->notify_obj = &probe;
    ASSERT_TRUE(r.run());
    EXPECT_EQ(seen, 0x027F);
    EXPECT_EQ(x87_control_word(), caller);

    halt_after thrower(0, [] { throw xerr("poll failed"); });
    r.m->notify_obj = &thrower;
    EXPECT_EQ(error_of([&] { r.run(); }).message, "poll failed");
    EXPECT_EQ(x87_control_word(), caller);
}

TEST(RunResults, ClearResultsAndStoredColumns) {
    model_run r("a[1..3] = i\nb = 2 * TIME\n" + std::string(DECAY), {"a", "TIME", "b"});
    ASSERT_TRUE(r.run());
    // Index order: TIME (8) before the user symbols.
    EXPECT_EQ(r.out.cols, 5);
    EXPECT_EQ(r.column("TIME"), 0);
    EXPECT_EQ(r.column("a", 2), 3);
    EXPECT_EQ(r.last("a", 2), 3);
    EXPECT_EQ(r.last("b"), 2);
    r.m->clear_results();
    for (const symbol& s : r.m->symbols) EXPECT_FALSE(s.flags & S_STORE) << s.name;
    ASSERT_TRUE(r.run());
    EXPECT_EQ(r.out.cols, 0);
    EXPECT_EQ(r.out.rows, 5);
}

TEST(RunProgress, ScalesTimeToTheRun) {
    model_run r("x' = 1\nINIT x = 0\nSTARTTIME = 2\nSTOPTIME = 6\nDT = 1\n");
    double seen = -1;
    halt_after probe(3, [&] { seen = r.m->progress(); });
    r.m->notify_obj = &probe;
    EXPECT_FALSE(r.run());
    EXPECT_EQ(seen, 0.5);  // TIME 4 at the third poll
}

// Far from STOPTIME a step can be too small to change the time still to go
// (1e-6 against 1e12). The run goes on while the method grows its steps;
// steps that cannot grow (DTMAX) would never end it.
TEST(RunVariableStep, StepsTooSmallToChangeTheRemainingTime) {
    const std::string text = "x' = 0.5\nINIT x = 0\nSTOPTIME = 1e12\nDTMIN = 1e-6\nDTMAX = 1e12\nDTOUT = 1e12\n";
    for (const char* method : {"auto", "stiff"}) {
        SCOPED_TRACE(method);
        model_run r(text, {"TIME", "x"});
        r.m->method = method_index(method);
        ASSERT_TRUE(r.run());
        EXPECT_LT(r.info.steps, 100);
        EXPECT_NEAR(r.last("TIME"), 1e12, 1e12 * 1e-6);
        EXPECT_NEAR(r.last("x"), 0.5e12, 0.5e12 * 1e-6);

        r.param("DTMAX") = 1e-6;
        EXPECT_EQ(error_of([&] { r.run(); }).message, "too many time steps required");
        EXPECT_EQ(r.info.steps, 1);
    }
}

// TIME is the sum of the steps; the step that should land on STOPTIME may
// leave a few ulps to go, which must not cost another step and a second row
// at STOPTIME.
TEST(RunVariableStep, NoMicroStepBeforeStopTime) {
    struct last_step_case {
        const char* text;
        const char* method;
        int steps;
    };
    const last_step_case cases[] = {
        {"INIT x = 0\nx' = 1\nINIT DT = 0.3\nNEXT DT = IF (DT <= 0.1) OR (x < 0.5) THEN 0.3 ELSE 0.1\n"
         "STOPTIME = 1.5\n",
         "euler", 11},
        {"INIT x = 0\nx' = 1\nSTOPTIME = 1\nDTMIN = 0.1\nDTMAX = 0.1\nDTOUT = 0\n", "auto", 10},
    };
    for (const last_step_case& c : cases) {
        SCOPED_TRACE(c.text);
        model_run r(c.text, {"TIME"});
        r.m->method = method_index(c.method);
        ASSERT_TRUE(r.run());
        EXPECT_EQ(r.info.steps, c.steps);
        ASSERT_GE(r.out.rows, 2);
        EXPECT_NEAR(r.last("TIME"), r.param("STOPTIME"), 1e-6);
        EXPECT_LT(r.at(r.out.rows - 2, "TIME"), r.last("TIME") - 0.05);
    }
}

}  // namespace
