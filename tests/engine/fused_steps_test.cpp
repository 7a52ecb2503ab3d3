// A large model's RK4 and RK2 steps run the segments of their SSE routines
// interleaved, each stage a few segments behind the one before it. Wherever
// an equation reads what another segment writes (the next one, far ahead,
// far behind, scattered, converters of other segments, a value every
// segment reads), the results must be the interpreter's to the bit, so
// the order must wait for every such segment; and a plain chain must
// really be interleaved, not run stage after stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "compiled_support.h"
#include "halting.h"
#include "run/fused_steps.h"
#include "run/interpreter_program.h"
#include "scoped_setting.h"

namespace {

using compiled_test::outcome;
using interp::fused_steps;
using reservoir_chain::chain;
using reservoir_chain::plain;
using reservoir_chain::r;

// Five segments of the trial and more.
const int N = 5000;

struct fused_case {
    const char* name;
    std::string equations;
};

std::string converters_segments_apart() {
    std::ostringstream t;
    t << "k = 0.5\n";
    for (int i = 1; i <= N; ++i)
        t << "INIT " << r(i) << " = " << i % 5 << "\n"
          << "c" << i << " = k*" << r(i) << (i > 2000 ? " + c" + std::to_string(i - 2000) + "*0.25" : "") << "\n"
          << r(i) << "' = c" << i << " - " << r(i) << "*0.125\n";
    return t.str();
}

std::string copied_converters() {
    std::ostringstream t;
    t << "INIT r0 = 1\nr0' = -r0\n";
    for (int g = 1; g < N; ++g)
        t << "k" << g << " = " << g % 7 + 1 << "\nc" << g << " = k" << g << "*(" << r(g - 1) << " - " << r(g) << ")\nINIT "
          << r(g) << " = " << g << "\n" << r(g) << "' = c" << g << "\n";
    return t.str();
}

std::string scattered() {
    std::ostringstream t;
    t << "k = 0.5\n";
    for (int i = 1; i <= N; ++i)
        t << "INIT " << r(i) << " = " << i % 3 << "\n"
          << r(i) << "' = k*(" << r((i * 37) % N + 1) << " - " << r(i) << ")\n";
    return t.str();
}

std::string ring() {
    std::ostringstream t;
    t << "k = 0.5\n";
    for (int i = 1; i <= N; ++i)
        t << "INIT " << r(i) << " = " << i % 4 << "\n" << r(i) << "' = k*(" << r(i == 1 ? N : i - 1) << " - " << r(i) << ")\n";
    return t.str();
}

const fused_case cases[] = {
    {"a chain", chain(N, plain)},
    {"flows reading reservoirs far ahead",
     chain(N, [](int i) { return "k*(" + r(std::min(N, i + 2500)) + " - " + r(i) + ")"; })},
    {"flows reading reservoirs far behind",
     chain(N, [](int i) { return "k*(" + r(std::max(1, i - 3000)) + " - " + r(i) + ")"; })},
    {"flows reading scattered reservoirs", scattered()},
    {"the first flow reading the last reservoir", ring()},
    {"converters reading converters stored segments before", converters_segments_apart()},
    {"flows that copy converters", copied_converters()},
    {"a converter of the last reservoir that every flow reads",
     chain(N, [](int i) { return plain(i) + " + c"; }) + "c = " + r(N) + "*0.25\n"},
    {"an equation that overflows halfway",
     chain(N, [](int i) { return i == N / 2 ? "k*(" + r(i - 1) + "*1e300*1e300 - " + r(i) + ")" : plain(i); })},
};

std::string model_text(const std::string& method, const std::string& equations) {
    return "METHOD " + method + "\nDT = 0.125\nSTOPTIME = 4\nDTOUT = 0.125\n" + equations;
}

// The interleaved order the model's compiled run took: empty for none.
std::vector<fused_steps::run_of> order_of(const std::string& text) {
    std::unique_ptr<model> m = compile(text, compiled_test::datasets());
    m->fast = true;
    matrix<result_t> out;
    model::run_info info;
    m->run(out, info, false);
    if (!m->programs || !m->programs->fused) return {};
    return m->programs->fused->order();
}

class FusedSteps : public ::testing::TestWithParam<const char*> {};

// A method, and for RK4 the entries of the rings of its k2 and k3.
struct fused_setting {
    const char* method;
    int ring;
};

// RK4's k2 and k3 in rings so small that the order must wait before it
// writes over their entries (or, where it cannot, does without), and in
// whole vectors (the models are shorter than the usual ring); RK2 has no
// rings. Each setting is a test of its own, so that each stays short.
const fused_setting SETTINGS[] = {{"rk2", 0}, {"rk4", 3072}, {"rk4", 2048}, {"rk4", 0}};

std::string setting_name(const ::testing::TestParamInfo<fused_setting>& info) {
    const fused_setting& s = info.param;
    if (std::string(s.method) == "rk2") return s.method;
    return std::string(s.method) + (s.ring ? "_rings_of_" + std::to_string(s.ring) : "_whole_vectors");
}

class FusedResults : public ::testing::TestWithParam<fused_setting> {};

// The compiled run, which must itself have run interleaved, against the
// interpreted one.
TEST_P(FusedResults, GiveTheInterpretedResultsToTheBit) {
    const scoped_setting<int> sized(fused_steps::ring_size, GetParam().ring);
    for (const fused_case& c : cases)
        for (const bool stop_on_fpe : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (stop_on_fpe ? ", stopping on exceptions" : ""));
            const std::string text = model_text(GetParam().method, c.equations);
            const outcome interpreted = compiled_test::run_once(text, "", false, compiled_test::datasets(), stop_on_fpe);
            std::unique_ptr<model> m = compiled_test::set_up(text, "", true, compiled_test::datasets(), stop_on_fpe);
            const outcome compiled = compiled_test::run_caught(*m);
            ASSERT_TRUE(compiled.compiled);
            ASSERT_TRUE(m->programs && m->programs->fused && !m->programs->fused->order().empty()) << "not interleaved";
            compiled_test::expect_same(interpreted, compiled, compiled_test::same_bits, "interpreted", "fused");
        }
}

INSTANTIATE_TEST_SUITE_P(Settings, FusedResults, ::testing::ValuesIn(SETTINGS), setting_name);

// The plain chain keeps k2 and k3 in rings, even small ones, where its
// vectors are longer than a ring; flows that read reservoirs half a small
// ring ahead cannot have one, and do without.
TEST(FusedSteps, RingsWhereTheEntriesAllowThem) {
    const auto ring_of = [](const std::string& equations) {
        std::unique_ptr<model> m = compile(model_text("rk4", equations), compiled_test::datasets());
        m->fast = true;
        matrix<result_t> out;
        model::run_info info;
        m->run(out, info, false);
        return m->programs->fused->ring();
    };
    const std::string far_ahead = cases[1].equations;
    ASSERT_LT(N, fused_steps::ring_size);
    EXPECT_EQ(ring_of(chain(N, plain)), 0);
    const scoped_setting<int> small(fused_steps::ring_size, 3072);  // three segments' entries: the chain's stages only just fit
    EXPECT_EQ(ring_of(chain(N, plain)), 3072);
    EXPECT_EQ(ring_of(far_ahead), 0);
}

// Each stage of the chain's step waits for a segment or two of the stage
// before it, so the advance starts while the first trial is still at the
// start of the model.
TEST_P(FusedSteps, AChainRunsItsStagesAFewSegmentsApart) {
    const std::vector<fused_steps::run_of> order = order_of(model_text(GetParam(), chain(N, plain)));
    ASSERT_FALSE(order.empty());
    uint32_t first_trial_done = 0;
    for (const fused_steps::run_of& run : order) {
        if (run.stage == fused_steps::advance) break;
        if (run.stage == fused_steps::trial1) first_trial_done = run.first + run.count;
    }
    EXPECT_GE(first_trial_done, 1u);
    EXPECT_LE(first_trial_done, 5u);
}

// And the steps of a group: the chain's second step starts its trials
// while the first one's advance is still at the start of the model. The
// lead is a little of this small model's five segments: one of more than
// half of them runs each stage whole in two rounds.
TEST_P(FusedSteps, AChainRunsTheStepsOfAGroupAFewSegmentsApart) {
    const scoped_setting<int> grouped(fused_steps::group_size, 4);
    const scoped_setting<int> led(fused_steps::group_lead, 2);
    std::unique_ptr<model> m = compile(model_text(GetParam(), chain(N, plain)), compiled_test::datasets());
    m->fast = true;
    matrix<result_t> out;
    model::run_info info;
    m->run(out, info, false);
    ASSERT_TRUE(m->programs && m->programs->fused);
    ASSERT_EQ(m->programs->fused->group_steps(), 4);
    uint32_t advanced = 0;  // of the first step, when the second begins
    for (const fused_steps::run_of& run : m->programs->fused->group_order()) {
        if (run.step == 1 && run.stage == fused_steps::trial1) break;
        if (run.stage == fused_steps::advance) advanced = run.first + run.count;
    }
    EXPECT_GE(advanced, 1u);
    EXPECT_LE(advanced, 3u);
}

// With a lead, the first stage runs that many segments at a time and each
// later stage follows as far as it may: the second stage of the first step
// starts once the first has run `lead` segments, and the next step's first
// stage is still no further behind than the lag its needs make, plus the
// lead.
TEST_P(FusedSteps, AGroupsFirstStageLeadsByTheSegmentsSet) {
    const auto lag_of = [&](int lead) {
        const scoped_setting<int> grouped(fused_steps::group_size, 4);
        const scoped_setting<int> led(fused_steps::group_lead, lead);
        std::unique_ptr<model> m = compile(model_text(GetParam(), chain(N, plain)), compiled_test::datasets());
        m->fast = true;
        matrix<result_t> out;
        model::run_info info;
        m->run(out, info, false);
        EXPECT_TRUE(m->programs && m->programs->fused && m->programs->fused->group_steps() == 4);
        if (!m->programs || !m->programs->fused) return -1;
        const std::vector<fused_steps::run_of>& order = m->programs->fused->group_order();
        EXPECT_FALSE(order.empty());
        if (order.empty()) return -1;
        EXPECT_EQ(order[0].stage, fused_steps::trial1);
        EXPECT_EQ(order[0].step, 0);
        EXPECT_EQ(order[0].count, uint32_t(lead)) << "lead " << lead;
        // The segments done of the first stage less those of the next step's.
        uint32_t first = 0, lag = 0;
        for (const fused_steps::run_of& run : order) {
            if (run.step == 0 && run.stage == fused_steps::trial1) first = run.first + run.count;
            if (run.step == 1 && run.stage == fused_steps::trial1) lag = std::max(lag, first - (run.first + run.count));
        }
        return int(lag);
    };
    const int lag = lag_of(1);
    EXPECT_GE(lag, 1);
    EXPECT_LE(lag_of(3), lag + 3);
}

INSTANTIATE_TEST_SUITE_P(Methods, FusedSteps, ::testing::Values("rk2", "rk4"));

// Everything a plan tells a run, in one row: the orders, the rings and
// their windows, RK4's slope combination's ranges.
std::vector<int64_t> told(const fused_steps& f, uint32_t trial_segments, bool rk4) {
    std::vector<int64_t> row = {f.group_steps(), f.ring()};
    for (const auto* order : {&f.order(), &f.group_order()}) {
        row.push_back(int64_t(order->size()));
        for (const fused_steps::run_of& run : *order) row.insert(row.end(), {run.stage, run.step, run.first, run.count});
    }
    for (uint32_t j = 0; f.ring() && j < trial_segments; ++j) row.insert(row.end(), {f.ring_input(j), f.ring_output(j)});
    for (uint32_t j = 0; rk4 && j <= trial_segments; ++j) {
        row.push_back(f.slope_end(j) - f.slope_begin(j));
        for (const auto* e = f.slope_begin(j); e != f.slope_end(j); ++e) row.insert(row.end(), {e->first, e->end});
    }
    return row;
}

// The advance's touches found ahead (as its own thread does while the
// trial's list is still being built) give the plan made without them,
// wherever the steps read what other segments write; and touches found for
// other entries are not taken.
TEST(FusedSteps, ThePlanWithTheAdvancesTouchesFoundAheadIsThePlanWithout) {
    const struct {
        const char* method;
        int ring, group;
    } settings[] = {{"rk2", 0, 4}, {"rk4", 3072, 1}, {"rk4", 0, 3}};
    for (const auto& setting : settings)
        for (const fused_case& c : cases) {
            SCOPED_TRACE(std::string(setting.method) + ", " + c.name);
            const scoped_setting<int> sized(fused_steps::ring_size, setting.ring);
            const scoped_setting<int> grouped(fused_steps::group_size, setting.group);
            std::unique_ptr<model> m = compile(model_text(setting.method, c.equations), compiled_test::datasets());
            m->fast = true;
            matrix<result_t> out;
            model::run_info info;
            m->run(out, info, false);
            ASSERT_TRUE(m->programs && m->programs->fused);
            const interp::step_list& trial = m->programs->lists[int(interp::routine::trial)][true];
            const interp::step_list& advance = m->programs->lists[int(interp::routine::advance)][false];
            const bool rk4 = std::string(setting.method) == "rk4";
            int n = 0;
            for (const symbol& s : m->symbols) n += (s.flags & S_RESERVOIR) ? 1 : 0;
            ASSERT_TRUE(m->programs->fused->made_for(trial, advance, rk4, n));
            const uint32_t segments = uint32_t(trial.segment_first.size() - 1);
            const auto without = told(*fused_steps::plan(*m, trial, advance, rk4, n), segments, rk4);
            EXPECT_GT(without.size(), 8u) << "not interleaved";
            const auto ahead = fused_steps::touches_ahead(*m, advance, n);
            ASSERT_TRUE(ahead);
            EXPECT_EQ(told(*fused_steps::plan(*m, trial, advance, rk4, n, ahead.get()), segments, rk4), without);
            const auto for_fewer = fused_steps::touches_ahead(*m, advance, n - 1);
            EXPECT_EQ(told(*fused_steps::plan(*m, trial, advance, rk4, n, for_fewer.get()), segments, rk4), without);
        }
}

TEST(FusedSteps, NoneForASmallModelOrEuler) {
    EXPECT_TRUE(order_of(model_text("rk4", chain(500, plain))).empty());
    EXPECT_TRUE(order_of(model_text("euler", chain(N, plain))).empty());
}

// Groups of consecutive steps run interleaved too, each step a few
// segments behind the one before: a method, the steps of a group, and
// RK4's rings (which the steps outside groups use, the groups not).
struct group_setting {
    const char* method;
    int group;
    int ring;
    int lead;  // segments the first stage runs before the others follow
};

// Odd groups put the batches' alternating k vectors the other way round
// at the next group's start.
// A lead longer than the model runs the first stage whole before the rest.
// Groups of 16, the longest, run the batches of 2, 4 and 8 steps as
// shorter groups.
const group_setting GROUPS[] = {{"rk2", 3, 0, 1},    {"rk2", 4, 0, 3}, {"rk4", 3, 0, 1},
                                {"rk4", 4, 3072, 2}, {"rk4", 8, 0, 1}, {"rk4", 8, 0, 2},
                                {"rk4", 16, 0, 2},   {"rk2", 16, 0, 3}, {"rk4", 3, 0, 1000}};

std::string group_name(const ::testing::TestParamInfo<group_setting>& info) {
    const group_setting& s = info.param;
    return std::string(s.method) + "_groups_of_" + std::to_string(s.group) +
           (s.ring ? "_rings_of_" + std::to_string(s.ring) : "") +
           (s.lead > 1 ? "_lead_" + std::to_string(s.lead) : "");
}

// A reservoir that grows from `from` by a factor of about 2.5 a step, read
// by a flow halfway through the chain: it overflows in the run's second
// batch of steps, in a step within a group (which one, the group's size
// and `from` decide), and that batch is taken again by the x87 code.
std::string overflowing_in_a_group(const char* from) {
    return chain(N, [](int i) { return i == N / 2 ? plain(i) + " + g" : plain(i); }) + "INIT g = " + from +
           "\ng' = 8*g\n";
}

class FusedGroups : public ::testing::TestWithParam<group_setting> {};

// A row every 16 steps, so that the batches between rows (1, 2, 4, 8 and
// 1 steps, then 16) hold whole groups, shorter ones and steps alone; the
// results must be the interpreter's and the plain order's (a step at a
// time) to the bit.
TEST_P(FusedGroups, GiveTheInterpretedAndThePlainResultsToTheBit) {
    const group_setting& setting = GetParam();
    const scoped_setting<int> sized(fused_steps::ring_size, setting.ring);
    const scoped_setting<int> led(fused_steps::group_lead, setting.lead);
    std::vector<fused_case> all(std::begin(cases), std::end(cases));
    all.push_back({"a reservoir that overflows in a group", overflowing_in_a_group("1e300")});
    all.push_back({"a reservoir that overflows a step later", overflowing_in_a_group("1e301")});
    const auto compiled_run = [&](const std::string& text, bool stop_on_fpe, int group) {
        const scoped_setting<int> grouped(fused_steps::group_size, group);
        std::unique_ptr<model> m = compiled_test::set_up(text, "", true, compiled_test::datasets(), stop_on_fpe);
        outcome o = compiled_test::run_caught(*m);
        EXPECT_TRUE(o.compiled);
        EXPECT_TRUE(m->programs && m->programs->fused && m->programs->fused->group_steps() == std::max(group, 1))
            << "not in groups of " << group;
        return o;
    };
    for (const fused_case& c : all)
        for (const bool stop_on_fpe : {true, false}) {
            // Only a run that raises a flag stops on it (kept short for the sanitizers).
            if (!stop_on_fpe && std::string(c.name).find("overflow") == std::string::npos) continue;
            SCOPED_TRACE(std::string(c.name) + (stop_on_fpe ? ", stopping on exceptions" : ""));
            const std::string text = "METHOD " + std::string(setting.method) +
                                     "\nDT = 0.125\nSTOPTIME = 4\nDTOUT = 2\n" + c.equations;
            const outcome interpreted = compiled_test::run_once(text, "", false, compiled_test::datasets(), stop_on_fpe);
            const outcome plain_order = compiled_run(text, stop_on_fpe, 1);
            const outcome grouped = compiled_run(text, stop_on_fpe, setting.group);
            compiled_test::expect_same(interpreted, plain_order, compiled_test::same_bits, "interpreted", "plain");
            compiled_test::expect_same(interpreted, grouped, compiled_test::same_bits, "interpreted", "grouped");
        }
}

INSTANTIATE_TEST_SUITE_P(Settings, FusedGroups, ::testing::ValuesIn(GROUPS), group_name);

// The halt flag, set while a batch runs, is read between groups: the run
// stops at the end of one, with the state and the count of the steps
// taken, as the interpreter leaves them after as many steps.
TEST(FusedGroups, AHaltStopsTheRunWithTheStateOfTheStepsTaken) {
    const std::string text = "METHOD rk4\nDT = 0.001\nSTOPTIME = 1e6\nDTOUT = 1e5\n" + chain(N, plain);
    // The run's outcome, and the values of some reservoirs and TIME at its end.
    struct ended {
        outcome o;
        std::vector<double> state;
    };
    const auto run = [&](bool fast, model::notify* stop, ended& e) {
        std::unique_ptr<model> m = compiled_test::set_up(text, "", fast, compiled_test::datasets(), false);
        m->notify_obj = stop;
        if (stop) {
            e.o = compiled_test::run_caught(*m);
        } else {
            // Some steps in: a step of the chain takes well under a millisecond.
            halt_setter setter(*m, std::chrono::milliseconds(5));
            e.o = compiled_test::run_caught(*m);
        }
        EXPECT_FALSE(e.o.completed);
        for (int i = 1; i <= N; i += 97) e.state.push_back(m->scalar(m->symbols[size_t(m->find(r(i)))])->value);
        e.state.push_back(m->scalar(m->symbols[model::SS_TIME])->value);
        if (fast) {
            EXPECT_GT(m->programs->fused->group_steps(), 1);
        }
    };
    ended halted, reference;
    run(true, nullptr, halted);
    halt_at stop(int(halted.o.info.steps) + 1);
    run(false, &stop, reference);
    compiled_test::expect_same(reference.o, halted.o, compiled_test::same_bits);
    ASSERT_EQ(reference.state.size(), halted.state.size());
    for (size_t i = 0; i < halted.state.size(); ++i)
        EXPECT_TRUE(compiled_test::same_bits(reference.state[i], halted.state[i])) << "value " << i;
}

}  // namespace
