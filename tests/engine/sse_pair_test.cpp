// A large model's trial and advance lists, and their SSE code, are built on
// two threads at once: at its construction where its runs will take SSE
// steps, or else at a run's first start. The lists, the code byte for byte
// and the results must be what one thread builds at the first start, and
// where the translation refuses one side, the lists left behind must be
// those one thread leaves.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "compiled_support.h"
#include "run/fused_steps.h"
#include "run/interpreter_program.h"
#include "run/sse_pair.h"
#include "scoped_setting.h"
#include "tests/support/platform/watchdog.h"
#include "x86/codebuf.h"

namespace {

const size_t ONE_THREAD = SIZE_MAX;

// What a list holds that a run or its SSE code can see.
struct list_state {
    bool built = false;
    std::vector<uint8_t> steps;  // every field of every step (the chains have no arrays' equations)
    bool sse_tried = false;
    std::vector<uint8_t> code;  // code bytes, then the constant pool
    std::vector<std::pair<const double*, int64_t>> saved_at;

    bool operator==(const list_state& o) const {
        return built == o.built && steps == o.steps && sse_tried == o.sse_tried && code == o.code &&
               saved_at == o.saved_at;
    }
};

list_state state_of(const model& m, interp::routine r) {
    list_state s;
    if (!m.programs) return s;
    const interp::step_list& l = m.programs->lists[int(r)][r == interp::routine::trial];
    s.built = l.built;
    const uint8_t* steps = reinterpret_cast<const uint8_t*>(l.steps.data());
    s.steps.assign(steps, steps + l.steps.size() * sizeof(interp::step));
    s.sse_tried = l.sse_tried;
    if (l.sse) s.code.assign(l.sse->bytes(), l.sse->bytes() + l.sse->code_size() + l.sse->pool_size());
    for (const interp::saved_span& span : l.saved_at) s.saved_at.push_back({span.at, span.count});
    return s;
}

struct fresh_start {
    compiled_test::outcome run;
    list_state trial, advance;
};

// A fresh run of the model with its lists built anew, two threads taken
// from `threshold` symbols on. The same model both ways, so that the code's
// addresses (the data block, the nodes' constants) are the same.
fresh_start run_fresh(model& m, size_t threshold) {
    const scoped_setting<size_t> scope(interp::two_threads_from, threshold);
    m.programs.reset();
    fresh_start f;
    f.run = compiled_test::run_caught(m);
    f.trial = state_of(m, interp::routine::trial);
    f.advance = state_of(m, interp::routine::advance);
    return f;
}

using reservoir_chain::chain;
using reservoir_chain::plain;

const int RESERVOIRS = 10000;

// A DT rule of its own, whose runs take no fixed steps.
const std::string CUSTOM_DT = "INIT DT = 0.125\nNEXT DT = IF 1 THEN 0.125 ELSE 0.0625\n";

// The chain with one power halfway, which the trial's SSE code refuses.
std::string power_halfway(int i) { return i == RESERVOIRS / 2 ? plain(i) + "^2" : plain(i); }

// Both ways on one model, the threaded way first (on lists never built).
void expect_as_on_one_thread(const std::string& text) {
    std::unique_ptr<model> m = compile(text, compiled_test::datasets());
    for (symbol& s : m->symbols) s.flags |= S_STORE;
    m->fast = true;
    ASSERT_GE(m->symbols.size(), interp::two_threads_from);
    const fresh_start two = run_fresh(*m, interp::two_threads_from);
    const fresh_start one = run_fresh(*m, ONE_THREAD);
    ASSERT_TRUE(one.run.compiled);
    ASSERT_TRUE(one.run.completed) << one.run.error;
    compiled_test::expect_same(one.run, two.run, compiled_test::same_bits, "one thread", "two threads");
    EXPECT_TRUE(one.trial == two.trial) << "the trial's list or code differs";
    EXPECT_TRUE(one.advance == two.advance) << "the advance's list or code differs";
    EXPECT_FALSE(one.trial.code.empty());
    EXPECT_FALSE(one.advance.code.empty());
}

TEST(SsePairThreads, ListsCodeAndResultsAsOnOneThread) {
    const test_support::Watchdog watchdog("the two lists built on two threads");
    for (const char* method : {"euler", "rk4"}) {
        SCOPED_TRACE(method);
        const std::string settings = std::string("METHOD ") + method + "\nDT = 0.125\nSTOPTIME = 1\nDTOUT = 0.25\n";
        expect_as_on_one_thread(settings + chain(RESERVOIRS, plain));
    }
}

// Both lists asked for as the SSE steps ask, after a run, on lists never
// built: what sse_pair gives and leaves.
struct pair_built {
    bool both = false;
    bool trial_code = false, advance_code = false;
    list_state trial, advance;
};

pair_built pair_fresh(model& m, size_t threshold) {
    const scoped_setting<size_t> scope(interp::two_threads_from, threshold);
    m.programs.reset();
    pair_built p;
    interp::sse_routine code[2] = {nullptr, nullptr};
    p.both = interp::sse_pair(m, code);
    p.trial_code = code[0] != nullptr;
    p.advance_code = code[1] != nullptr;
    p.trial = state_of(m, interp::routine::trial);
    p.advance = state_of(m, interp::routine::advance);
    return p;
}

// A custom DT rule leaves the advance without code (its runs take no fixed
// steps), a power the trial: after that one thread builds no advance list.
TEST(SsePairThreads, OneSideWithoutCodeLeavesWhatOneThreadLeaves) {
    const test_support::Watchdog watchdog("lists without code built on two threads");
    const std::string settings = "METHOD rk4\nSTOPTIME = 1\nDTOUT = 0.25\n";
    const struct {
        const char* name;
        std::string text;
        bool trial_code;
    } cases[] = {
        {"a custom DT", settings + CUSTOM_DT + chain(RESERVOIRS, plain), true},
        {"a power in the trial", settings + "DT = 0.125\n" + chain(RESERVOIRS, power_halfway), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<model> m = compile(c.text, compiled_test::datasets());
        m->fast = true;
        const compiled_test::outcome first = compiled_test::run_caught(*m);
        ASSERT_TRUE(first.completed) << first.error;
        ASSERT_GE(m->symbols.size(), interp::two_threads_from);
        const pair_built two = pair_fresh(*m, interp::two_threads_from);
        const pair_built one = pair_fresh(*m, ONE_THREAD);
        EXPECT_FALSE(one.both);
        EXPECT_FALSE(two.both);
        EXPECT_EQ(one.trial_code, c.trial_code);
        EXPECT_EQ(two.trial_code, c.trial_code);
        EXPECT_FALSE(one.advance_code);
        EXPECT_FALSE(two.advance_code);
        EXPECT_EQ(one.advance.built, c.trial_code);
        EXPECT_TRUE(one.trial == two.trial) << "the trial's list or code differs";
        EXPECT_TRUE(one.advance == two.advance) << "the advance's list differs";
    }
}

// The first start's run of a model whose lists construction left as
// `trial` and `advance` (`ahead`: built then): kept by that start where
// built, and the lists and results of a start that builds them on one
// thread.
// `planned`: the fused steps' order made at construction, which the first
// start must take as it is.
void expect_first_start_as_built(model& m, const list_state& trial, const list_state& advance, bool ahead,
                                 const interp::fused_steps* planned = nullptr) {
    fresh_start kept;
    kept.run = compiled_test::run_caught(m);
    ASSERT_TRUE(kept.run.completed) << kept.run.error;
    if (planned) {
        EXPECT_EQ(m.programs->fused.get(), planned) << "the first start planned the fused steps again";
    }
    kept.trial = state_of(m, interp::routine::trial);
    kept.advance = state_of(m, interp::routine::advance);
    if (ahead) {
        EXPECT_TRUE(kept.trial == trial) << "the first start did not keep the trial's list";
        EXPECT_TRUE(kept.advance == advance) << "the first start did not keep the advance's list";
    }
    const fresh_start built = run_fresh(m, ONE_THREAD);
    compiled_test::expect_same(built.run, kept.run, compiled_test::same_bits, "built at the start", "kept");
    EXPECT_TRUE(built.trial == kept.trial) << "the trial's list or code differs";
    EXPECT_TRUE(built.advance == kept.advance) << "the advance's list or code differs";
}

// Lists built at construction are the lists the first start would build
// (which keeps them), and they are built only where that start builds them:
// not for a small model, one with arrays (laid out at the start), one whose
// method takes no fixed steps or one whose DT rule takes steps of its own.
// Where both have SSE code and the method is RK4 (or RK2), the order of the
// fused steps is made then too, and the first start takes it.
TEST(SsePairThreads, ListsBuiltAtConstructionAsAtTheFirstStart) {
    const test_support::Watchdog watchdog("the two lists built at construction");
    const std::string settings = "STOPTIME = 1\nDTOUT = 0.25\n";
    const std::string rk4 = "METHOD rk4\nDT = 0.125\n" + settings;
    const struct {
        const char* name;
        std::string text;
        bool ahead, fused;
    } cases[] = {
        {"euler", "METHOD euler\nDT = 0.125\n" + settings + chain(RESERVOIRS, plain), true, false},
        {"rk2", "METHOD rk2\nDT = 0.125\n" + settings + chain(RESERVOIRS, plain), true, true},
        {"rk4", rk4 + chain(RESERVOIRS, plain), true, true},
        {"a custom DT", "METHOD rk4\n" + CUSTOM_DT + settings + chain(RESERVOIRS, plain), false, false},
        {"a power in the trial", rk4 + chain(RESERVOIRS, power_halfway), true, false},
        {"a small model", rk4 + chain(100, plain), false, false},
        {"an array", rk4 + "a[1..3] = 1\n" + chain(RESERVOIRS, plain), false, false},
        {"a method of its own steps", "METHOD auto\nDT = 0.125\n" + settings + chain(RESERVOIRS, plain), false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<model> m = compile(c.text, compiled_test::datasets());
        for (symbol& s : m->symbols) s.flags |= S_STORE;
        m->fast = true;
        const list_state trial = state_of(*m, interp::routine::trial);
        const list_state advance = state_of(*m, interp::routine::advance);
        EXPECT_EQ(trial.built, c.ahead);
        const interp::fused_steps* planned = m->programs ? m->programs->fused.get() : nullptr;
        EXPECT_EQ(planned && !planned->order().empty(), c.fused);
        expect_first_start_as_built(*m, trial, advance, c.ahead, c.fused ? planned : nullptr);
    }
}

// What a client may change between construction and the first start (the
// method, DT, a parameter, the stored symbols) leaves the lists built at
// construction the lists that start builds, with the results of lists built
// then on one thread.
TEST(SsePairThreads, ListsBuiltAtConstructionServeAfterTheClientsChanges) {
    const test_support::Watchdog watchdog("the two lists built at construction, then changes");
    std::unique_ptr<model> m = compile("METHOD euler\nDT = 0.125\nSTOPTIME = 1\nDTOUT = 0.25\n" +
                                       chain(RESERVOIRS, plain), compiled_test::datasets());
    const list_state trial = state_of(*m, interp::routine::trial);
    const list_state advance = state_of(*m, interp::routine::advance);
    ASSERT_TRUE(trial.built);
    m->method = compiled_test::method_number("rk4");
    m->symbols[model::SS_DT].param() = 0.0625;
    m->symbols[size_t(m->find("k"))].param() = 0.25;
    for (symbol& s : m->symbols)
        if (s.name.size() % 2) s.flags |= S_STORE;
    expect_first_start_as_built(*m, trial, advance, true);
}

}  // namespace
