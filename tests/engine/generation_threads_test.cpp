// A large model's four routines generated at once, each on a thread of its
// own, against the same routines generated one after the other: the same
// bytes, the same runs, and the same outcome when generation fails (the
// first failure in routine order decides, as in a run in order).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "codegen/routines/routine_parts.h"
#include "compiled_support.h"
#include "model/codegen_hook.h"
#include "model/rootfinder.h"
#include "nodes/no_codegen.h"
#include "tests/support/platform/watchdog.h"
#include "x86/codebuf.h"
#include "x86/codegen.h"

namespace {

const size_t AT_ONCE = 0;
const size_t IN_ORDER = SIZE_MAX;

std::string chain(int n) {
    std::ostringstream t;
    t << "METHOD rk4\nDT = 0.125\nSTOPTIME = 1\nk = 0.5\nINIT r1 = 100\nr1' = -k*r1\n";
    // Initial values that are no constants, so that the initial values'
    // routine computes them.
    for (int i = 2; i <= n; ++i)
        t << "INIT r" << i << " = r" << i - 1 << " / 2 + " << i % 7 << "\nr" << i << "' = k*(r" << i - 1 << " - r" << i
          << ")\n";
    return t.str();
}

// A routine's code and pool, with every eight bytes that read as a
// user-space address (a residual routine's entry, which moves when it is
// generated again) as one marker byte.
std::vector<uint8_t> bytes_of(const codebuf* code) {
    std::vector<uint8_t> out;
    if (!code) return out;
    const uint8_t* b = code->bytes();
    const size_t n = code->code_size() + code->pool_size();
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        uint64_t v = 0;
        if (i + 8 <= n) std::memcpy(&v, b + i, 8);
        const bool address = i + 8 <= n && v >= (uint64_t(1) << 44) && v < (uint64_t(1) << 47);
        out.push_back(address ? 0xA5 : b[i]);
        if (address) i += 7;
    }
    return out;
}

// The model's four routines, in routine order.
std::vector<const codebuf*> four_routines(const model& m) {
    return {m.init_code.get(), m.flows_code.get(), m.trial_code.get(), m.advance_code.get()};
}

// Every routine of the model, the root finders' residual routines included.
std::vector<std::vector<uint8_t>> routines_of(const model& m) {
    std::vector<std::vector<uint8_t>> all;
    for (const codebuf* code : four_routines(m)) all.push_back(bytes_of(code));
    for (const symbol& s : m.symbols)
        if (s.rootfinder)
            for (const auto& code : s.rootfinder->residual_code) all.push_back(bytes_of(code.get()));
    return all;
}

// Generates the model's routines afresh (residual routines too) and returns
// them.
std::vector<std::vector<uint8_t>> generated(model& m, size_t threads_from) {
    for (symbol& s : m.symbols)
        if (s.rootfinder)
            for (auto& code : s.rootfinder->residual_code) code.reset();
    generate_routines(m, threads_from);
    return routines_of(m);
}

compiled_test::outcome compiled_run(model& m) {
    for (symbol& s : m.symbols) s.flags |= S_STORE;
    m.fast = true;
    return compiled_test::run_caught(m);
}

void expect_same_routines(const std::vector<std::vector<uint8_t>>& in_order,
                          const std::vector<std::vector<uint8_t>>& at_once) {
    ASSERT_EQ(at_once.size(), in_order.size());
    for (size_t k = 0; k < in_order.size(); ++k) {
        if (k < 4) {
            EXPECT_FALSE(in_order[k].empty()) << "routine " << k;
        }
        EXPECT_TRUE(at_once[k] == in_order[k]) << "routine " << k << " differs";
    }
}

// Generated at once when the model was built, with the lists, whose SSE
// code takes the fixed steps: the trial's and the advance's routines are
// given back until a run calls them, and made again as one thread makes
// them.
TEST(GenerationThreads, ALargeChainGetsTheRoutinesOfOneThread) {
    const test_support::Watchdog watchdog("a large chain generated on threads");
    std::unique_ptr<model> m = compile(chain(10000));
    ASSERT_GE(m->symbols.size(), GENERATION_THREADS_FROM);
    EXPECT_TRUE(m->step_code_released);
    EXPECT_FALSE(m->trial_code || m->advance_code);
    const compiled_test::outcome first = compiled_run(*m);
    EXPECT_TRUE(first.compiled && first.completed);
    EXPECT_TRUE(m->step_code_released) << "a run of SSE steps made the x87 steps";
    restore_step_routines(*m);
    EXPECT_FALSE(m->step_code_released);
    const std::vector<std::vector<uint8_t>> built = routines_of(*m);
    expect_same_routines(generated(*m, IN_ORDER), built);
    compiled_test::expect_same(compiled_run(*m), first, compiled_test::same_bits, "in order", "at once");
}

// A run of another method calls the x87 steps from its start: it makes
// them first, and its results are those of the routines kept.
TEST(GenerationThreads, ARunOfAnotherMethodMakesTheGivenBackStepsFirst) {
    const test_support::Watchdog watchdog("given-back steps made again");
    std::unique_ptr<model> kept = compile(chain(3000)), given_back = compile(chain(3000));
    ASSERT_TRUE(given_back->step_code_released);
    restore_step_routines(*kept);
    for (model* m : {kept.get(), given_back.get()}) m->method = compiled_test::method_number("auto");
    const compiled_test::outcome one = compiled_run(*kept), two = compiled_run(*given_back);
    ASSERT_TRUE(one.completed) << one.error;
    EXPECT_FALSE(given_back->step_code_released);
    EXPECT_TRUE(given_back->trial_code && given_back->advance_code);
    compiled_test::expect_same(one, two, compiled_test::same_bits, "kept", "made again");
}

// A division by zero halfway through a run: the SSE code leaves that step to
// the x87 code, whose zero-denominator result differs from the
// interpreter's, and which the step makes first.
TEST(GenerationThreads, AStepLeftToTheX87CodeMakesItFirst) {
    const test_support::Watchdog watchdog("given-back steps made in a run");
    std::string text = chain(3000);
    const std::string flow = "r1500' = k*(r1499 - r1500)";
    text.replace(text.find(flow), flow.size(), flow + " / (TIME - 0.5)");
    std::unique_ptr<model> kept = compile(text), given_back = compile(text);
    ASSERT_TRUE(given_back->step_code_released);
    restore_step_routines(*kept);
    for (model* m : {kept.get(), given_back.get()}) m->stop_on_fpe = false;
    const compiled_test::outcome one = compiled_run(*kept), two = compiled_run(*given_back);
    ASSERT_TRUE(one.completed) << one.error;
    EXPECT_NE(one.info.fpflags, 0);
    EXPECT_FALSE(given_back->step_code_released);
    compiled_test::expect_same(one, two, compiled_test::same_bits, "kept", "made again");
}

// a * b + (a * b + (...)): n levels hold n values at once, too many for the
// generator from 19 on.
std::string nested(int n, const std::string& a, const std::string& b) {
    std::string e = a + " * " + b;
    for (int i = 1; i < n; ++i) e = a + " * " + b + " + (" + e + ")";
    return e;
}

std::string construction_error(const std::string& text) {
    try {
        compile(text);
    } catch (const xerr& e) {
        return e.message;
    }
    return "none";
}

// A large model whose trial and advance compile a tree of their own, one the
// initial values' and the flows' routines never compile (a NEXT
// expression), still has the two generated at construction,
// which refuses what the generator refuses there; so does one whose deep
// tree is a converter's, which the initial values compile too.
TEST(GenerationThreads, ATreeOnlyTheStepsCompileIsRefusedAtConstruction) {
    const test_support::Watchdog watchdog("refusals of large models");
    const std::string deep = nested(19, "r1", "k");
    EXPECT_EQ(construction_error(chain(5000) + "INIT d = 0\nNEXT d = " + deep + "\n"), "expression too complex");
    EXPECT_EQ(construction_error(chain(5000) + "c = " + deep + "\n"), "expression too complex");
    EXPECT_EQ(construction_error(chain(5000) + "INIT w = 0\nw' = " + deep + "\n"), "expression too complex");
    EXPECT_EQ(construction_error(chain(5000) + "INIT d = 0\nNEXT d = " + nested(18, "r1", "k") + "\n"), "none");
}

// Models that take the generator's other paths (arrays, builtins and NETFLOW
// reads, conditionals and limits, lookups, root finders of the initial
// values and of the steps, difference equations with a custom DT rule), each
// generated both ways.
TEST(GenerationThreads, EveryPathGetsTheRoutinesOfOneThread) {
    const test_support::Watchdog watchdog("models generated on threads");
    const char* texts[] = {
        "METHOD rk4\nDT = 0.25\nSTOPTIME = 1\nk = 0.5\nINIT r[1..40] = i\n"
        "r'[1] = -k*r[1]\nr'[2..40] = k*(r[i-1] - r[i])\n"
        "m[1..3, 1..4] = 10 * i + j + TIME\nINIT a[1..3] = 0\nNEXT a[1..3] = a[i] + i\n"
        "s = ARRAYSUM(r[*]) + m[2, 3]\n",
        "STOPTIME = 2\nDT = 0.25\nDTMAX = 0.25\n"
        "z = MIN(TIME, 1, 2 - TIME) + MAX(TIME, 0.5) + MOD(TIME * 7, 3) + ABS(1 - TIME)\n"
        "y = SIN(TIME) + EXP(-TIME) + PULSE(1, 0, 1) + DELAY(TIME, 1, 7) + RANDOM(0, 1, 7)\n"
        "INIT x = 1\nx' = -x + z\nn = NETFLOW(x)\n",
        // NETFLOW read only where the trial does not compute it.
        "STOPTIME = 1\nDT = 0.25\nINIT x = 1\nx' = -x\nINIT w = NETFLOW(x)\nw' = 1\n",
        "STOPTIME = 2\nDT = 0.25\nDTMAX = 0.25\n"
        "e = IF TIME > 1 THEN TIME ELSE -TIME\nLIMIT e >= -1.5\nINIT x = 0\nx' = e\nLIMIT x <= 0.5\n",
        "STOPTIME = 2\nDT = 0.25\nDTMAX = 0.25\ng = GRAPH(TIME) (0,0) (1,10) (2,5)\n"
        "y = #data(TIME) + #grid(TIME, 0.5)\nINIT x = 0\nx' = g + y\n",
        "GUESS s = 1\nROOTS s = y - TIME - 1\ny = s*s\nLIMIT s >= 0\nLIMIT s <= 10\n"
        "GUESS r = 1\nROOTI r = r^2 - 2\nLIMIT r >= 0\nLIMIT r <= 10\nINIT q = 0\nq' = y\nSTOPTIME = 2\nDT = 0.25\n",
        "INIT a = 1\nINIT b = 2\nNEXT a = b\nNEXT b = a\nINIT DT = 0.5\n"
        "NEXT DT = IF DT <= 0.25 THEN 0.125 ELSE DT / 4\nx' = -x*a\nINIT x = 1\n",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::unique_ptr<model> m = compile(text, compiled_test::datasets());
        const std::vector<std::vector<uint8_t>> in_order = generated(*m, IN_ORDER);
        const compiled_test::outcome one = compiled_run(*m);
        EXPECT_TRUE(one.compiled);
        expect_same_routines(in_order, generated(*m, AT_ONCE));
        compiled_test::expect_same(one, compiled_run(*m), compiled_test::same_bits, "in order", "at once");
    }
}

// What a planted node does when it is compiled, for the trial routine and
// for the others (which compile with use_trial false).
enum class act { compile, no_codegen, fail, no_memory };

class planted_node : public enode {
public:
    planted_node(act trial, act other) : enode(-1, -1), in_trial(trial), elsewhere(other) {}
    void resolve(model*, symbol_list*, stateful_list*, symbol*) override {}
    int deps(symbol_list&) override { return 0; }
    void symrefs(inode_list&) override {}
    double eval() override { return 2; }
    void gencode(codegen& cg) override {
        switch (cg.use_trial ? in_trial : elsewhere) {
        case act::compile:
            return cg.push_const(2.0);
        case act::no_codegen:
            throw xerr_no_codegen();
        case act::fail:
            throw xerr(cg.use_trial ? "refused in the trial" : "refused outside the trial");
        case act::no_memory:
            throw std::bad_alloc();
        }
    }

private:
    act in_trial, elsewhere;
};

// Where a node is planted: a flow converter's definition (compiled by the
// initial values, the trial and the advance), a reservoir's INIT (the
// initial values only), a reservoir's flow (the flows routine, and the
// flows at the end of the trial and the advance).
enum class place { converter, init, flow };

struct planted {
    place where;
    act trial, other;
};

// What generation left: what it threw, and per routine whether it is
// empty, the one it replaced or a new one.
std::string outcome_of(model& m, const std::vector<planted>& nodes, size_t threads_from) {
    // Every routine there, so that "kept" tells one left as it was.
    restore_step_routines(m);
    for (const planted& p : nodes) {
        symbol& r = m.symbols[size_t(m.find("r1500"))];
        symbol& c = m.symbols[size_t(m.find("r1500'"))];
        std::unique_ptr<enode>& e = p.where == place::converter ? c.value_eq.front().expr
                        : p.where == place::init    ? r.value_eq.front().expr
                                                    : r.step_eq.front().expr;
        e.reset(new planted_node(p.trial, p.other));
    }
    const std::vector<const codebuf*> before = four_routines(m);
    std::string out;
    try {
        generate_routines(m, threads_from);
        out = "no error";
    } catch (const xerr& e) {
        out = e.message;
    } catch (const std::bad_alloc&) {
        out = "out of memory";
    }
    const std::vector<const codebuf*> after = four_routines(m);
    for (size_t k = 0; k < after.size(); ++k) out += !after[k] ? " empty" : after[k] == before[k] ? " kept" : " new";
    return out;
}

TEST(GenerationThreads, TheFirstFailureInRoutineOrderDecides) {
    const test_support::Watchdog watchdog("failing generations on threads");
    using P = place;
    using A = act;
    const struct {
        std::vector<planted> nodes;
        const char* outcome;
    } cases[] = {
        {{{P::converter, A::no_codegen, A::no_codegen}}, "no error empty empty empty empty"},
        {{{P::converter, A::fail, A::compile}}, "refused in the trial empty empty empty empty"},
        {{{P::converter, A::compile, A::fail}}, "refused outside the trial empty empty empty empty"},
        // The flows routine refuses before the trial fails.
        {{{P::converter, A::fail, A::compile}, {P::flow, A::compile, A::no_codegen}}, "no error empty empty empty empty"},
        // The initial values fail before the trial refuses.
        {{{P::converter, A::no_codegen, A::compile}, {P::init, A::compile, A::fail}},
         "refused outside the trial empty empty empty empty"},
        // Out of memory in the trial: the routines before it are installed,
        // the others left as they were, nothing dropped.
        {{{P::converter, A::no_memory, A::compile}}, "out of memory new new kept kept"},
        {{{P::flow, A::compile, A::no_memory}}, "out of memory new kept kept kept"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outcome);
        std::string outcomes[2];
        for (int way = 0; way < 2; ++way) {
            std::unique_ptr<model> m = compile(chain(3000));
            ASSERT_GE(m->symbols.size(), GENERATION_THREADS_FROM);
            outcomes[way] = outcome_of(*m, c.nodes, way ? AT_ONCE : IN_ORDER);
        }
        EXPECT_EQ(outcomes[0], c.outcome);
        EXPECT_EQ(outcomes[1], c.outcome);
    }
}

}  // namespace
