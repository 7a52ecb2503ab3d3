// The poll before every step in each of the three drivers: a floating-point
// exception raised during the run stops it at the next poll, before the
// notify object is asked, and the halt flag set from another thread stops a
// run that has no notify object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/numerics.h"
#include "halting.h"
#include "run_support.h"

namespace {

// Counts its polls; never asks to halt.
class poll_count : public model::notify {
public:
    bool halt_requested() override {
        ++polls;
        return false;
    }
    int polls = 0;
};

// x grows by one per unit of time; its flow turns invalid once TIME passes
// 0.6 (for Euler, first at the step from 0.75).
const char* const TURNS_INVALID = "x' = sqrt(0.6 - TIME)\nINIT x = 0\nSTOPTIME = 2\n";

struct driver_case {
    const char* name;
    std::string text;
    int steps;  // taken before the poll that sees the exception
    int rows;
};

const std::vector<driver_case>& driver_cases() {
    static const std::vector<driver_case> cases = {
        {"euler", std::string(TURNS_INVALID) + "DT = 0.25\nMETHOD euler\n", 3, 4},
        {"rk4", std::string(TURNS_INVALID) + "DT = 0.25\nDTOUT = 0.5\nMETHOD rk4\n", 3, 2},
        {"auto", std::string(TURNS_INVALID) + "DTMAX = 0.25\nDTOUT = 0.25\nMETHOD auto\n", 8, 3},
        {"custom DT", std::string(TURNS_INVALID) + "INIT DT = 0.25\nNEXT DT = IF 1 THEN 0.25 ELSE 0.125\nMETHOD euler\n", 3, 4},
    };
    return cases;
}

TEST(HaltPoll, ExceptionDuringTheRunStopsEveryDriverAtTheNextPoll) {
    for (const driver_case& c : driver_cases()) {
        for (const bool fast : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (fast ? " compiled" : " interpreted"));
            model_run stop(c.text, {"TIME", "x"});
            stop.m->fast = fast;
            poll_count asked;
            stop.m->notify_obj = &asked;
            EXPECT_FALSE(stop.run());
            EXPECT_EQ(stop.info.steps, c.steps);
            EXPECT_EQ(stop.out.rows, c.rows);
            // Asked before every step taken, not at the poll that stops.
            EXPECT_EQ(asked.polls, c.steps);
            EXPECT_EQ(stop.info.fpflags, FPF_INVALID);

            model_run go(c.text, {"TIME", "x"});
            go.m->fast = fast;
            go.m->stop_on_fpe = false;
            EXPECT_TRUE(go.run());
            EXPECT_GT(go.info.steps, c.steps);
            EXPECT_EQ(go.last("TIME"), 2);
            EXPECT_EQ(go.info.fpflags, FPF_INVALID);
        }
    }
}

TEST(HaltPoll, HaltFlagFromAnotherThreadStopsARunWithoutNotifyObject) {
    // Far more steps than a test can wait for, a row every million.
    const std::string endless = "x' = -x\nINIT x = 1\nDT = 1\nSTOPTIME = 1e12\nDTOUT = 1e6\nMETHOD euler\n";
    for (const bool stop_on_fpe : {true, false}) {
        SCOPED_TRACE(stop_on_fpe ? "stop on exceptions" : "exceptions ignored");
        model_run r(endless, {"TIME", "x"});
        r.m->stop_on_fpe = stop_on_fpe;
        bool completed = true;
        {
            halt_setter setter(*r.m);
            completed = r.run();
        }
        EXPECT_FALSE(completed);
        EXPECT_EQ(r.value("TIME"), r.info.steps);
        EXPECT_EQ(r.out.rows, 1 + r.info.steps / 1000000);
    }
}

TEST(HaltPoll, HaltFlagFromAnotherThreadLeavesTheStateOfTheStepsTaken) {
    // The compiled fixed steps check their flags once for a batch of steps,
    // and the halt flag may stop the run within one: the state must be that
    // of the steps counted, as the interpreter leaves it after as many.
    // The second model's flow raises the overflow flag for a stretch of
    // steps early in the run, whose batches are taken again.
    const std::string settings = "DT = 0.001\nSTOPTIME = 1e9\nDTOUT = 1000\nMETHOD rk4\n";
    const std::string lorenz = settings + "s = 10\nr = 28\nb = 8/3\nINIT x = 1\nINIT y = 1\nINIT z = 1\n"
                                          "x' = s*(y - x)\ny' = x*(r - z) - y\nz' = x*y - b*z\n";
    const std::string window = settings + "INIT x = 0\nx' = 1\nw = 1/((x - 1)*(x - 1) + 1e-6)\n"
                                          "INIT y = 1\ny' = 1e300/(w*1e305) - y*0.1\nINIT z = 2\nz' = -z*0.5\n";
    const std::vector<std::string> stored = {"TIME", "x", "y", "z"};
    for (const std::string& text : {lorenz, window}) {
        model_run r(text, stored);
        r.m->fast = true;
        r.m->stop_on_fpe = false;
        {
            halt_setter setter(*r.m);
            EXPECT_FALSE(r.run());
        }
        model_run ref(text, stored);
        ref.m->fast = false;
        ref.m->stop_on_fpe = false;
        halt_at stop(r.info.steps + 1);
        ref.m->notify_obj = &stop;
        EXPECT_FALSE(ref.run());
        ASSERT_EQ(ref.info.steps, r.info.steps);
        EXPECT_EQ(ref.info.fpflags, r.info.fpflags);
        for (const std::string& name : stored) EXPECT_EQ(ref.value(name), r.value(name)) << name;
    }
}

}  // namespace
