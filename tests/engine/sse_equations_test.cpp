// The order in which the SSE translation runs a list's equations: every
// step of the list exactly once, each equation's steps together, whether
// runs are zipped with the equations after them or not. The order is
// written over the plain equations as it is found, so a fault there loses
// or repeats equations; and every value is written and read in the same
// order as in the plain list, however the places of a run's equations move
// from one to the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "codegen/routines/sse_equations.h"
#include "compiled_support.h"
#include "run/interpreter_program.h"
#include "run/step_accesses.h"

namespace {

using reservoir_chain::chain;
using reservoir_chain::plain;
using reservoir_chain::r;

struct order_case {
    const char* name;
    std::string text;
    bool zipped;  // some of the trial's equations run zipped (not looked at when false)
};

// Each access of a list's steps in the order's terms: the value (an
// address, or out[slot] as an odd key), the step's place in the plain list,
// its place in the order (two parts of a zipped pair one after the other),
// and whether it writes.
using access = std::tuple<uintptr_t, uint32_t, size_t, bool>;

// Whether every value is written after whatever came before it in the plain
// list and read after the write before it.
void expect_accesses_in_plain_order(const std::vector<interp::step>& steps,
                                    const std::vector<interp::equation_steps>& order) {
    std::vector<access> all;
    for (size_t o = 0; o < order.size(); ++o)
        for (int p = 0; p < order[o].parts; ++p)
            for (uint32_t k = order[o].first[p]; k < order[o].first[p] + order[o].length[p]; ++k)
                interp::accesses(steps[k], [&](interp::value_key v, bool write) {
                    if (v.kind != interp::value_key::in) all.emplace_back(v.at << 1 | (v.kind == interp::value_key::out), k, 2 * o + p, write);
                });
    std::sort(all.begin(), all.end());
    size_t errors = 0;
    for (size_t a = 0; a < all.size();) {
        // Along one value's accesses in the plain order: the place of its
        // last write and the latest place of its reads since.
        const uintptr_t value = std::get<0>(all[a]);
        size_t written = 0, read = 0;
        for (; a < all.size() && std::get<0>(all[a]) == value; ++a) {
            const size_t at = std::get<2>(all[a]);
            if (at < written || (std::get<3>(all[a]) && at < read)) ++errors;
            if (std::get<3>(all[a])) written = read = at;
            else read = std::max(read, at);
        }
    }
    EXPECT_EQ(errors, 0u);
}

// The last cases' places move in other ways than the chain's: ahead of the
// equation, backwards, not at all, and between two arrays in turn.
TEST(SseEquations, OrderRunsEveryStepOnce) {
    static const int n = 1500;
    std::ostringstream two;
    two << "k = 0.5\nINIT a1 = 1\nINIT b1 = 2\na1' = -k*a1\nb1' = -k*b1\n";
    for (int i = 2; i <= n / 2; ++i)
        two << "INIT a" << i << " = " << i % 3 << "\na" << i << "' = k*(b" << i - 1 << " - a" << i << ")\nINIT b" << i
            << " = 1\nb" << i << "' = k*(a" << i - 1 << " - b" << i << ")\n";
    const order_case cases[] = {
        {"a chain", chain(n, plain), true},
        {"runs broken by other shapes",
         chain(n, [](int i) { return i % 97 == 0 ? r(i - 1) + " - " + r(i) : i % 13 == 0 ? "2*" + r(i) : plain(i); }),
         true},
        {"flows of constants between the runs",
         chain(n, [](int i) { return i % 50 == 0 ? std::to_string(i % 7) : plain(i); }), false},
        {"three ahead", chain(n, [](int i) { return "k*(" + r(std::min(i + 3, n)) + " - " + r(i) + ")"; }), false},
        {"backwards", chain(n, [](int i) { return "k*(" + r(n + 2 - i) + " - " + r(i) + ")"; }), false},
        {"one reservoir read by all", chain(n, [](int i) { return "k*(r1 - " + r(i) + ")"; }), true},
        {"every 100th ahead",
         chain(n, [](int i) { return i % 100 == 0 ? "k*(" + r(std::min(i + 50, n)) + " - " + r(i) + ")" : plain(i); }),
         true},
        {"two arrays in turn", two.str(), false},
    };
    for (const order_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<model> m = compile("METHOD rk4\nDT = 0.125\nSTOPTIME = 1\n" + c.text, compiled_test::datasets());
        m->fast = true;
        matrix<result_t> out;
        model::run_info info;
        ASSERT_TRUE(m->run(out, info, false));
        for (const bool trial : {true, false}) {
            const interp::step_list& l =
                interp::list_for(*m, trial ? interp::routine::trial : interp::routine::advance, trial);
            const interp::sse_equations equations(*m, l.steps);
            ASSERT_TRUE(equations.loops());
            const std::vector<interp::equation_steps> order = equations.in_order();
            expect_accesses_in_plain_order(l.steps, order);
            std::vector<int> runs(l.steps.size(), 0);
            size_t pairs = 0;
            for (const interp::equation_steps& e : order) {
                ASSERT_TRUE(e.parts == 1 || e.parts == 2);
                pairs += e.parts == 2;
                for (int p = 0; p < e.parts; ++p) {
                    ASSERT_GT(e.length[p], 0u);
                    ASSERT_LE(size_t(e.first[p]) + e.length[p], l.steps.size());
                    for (uint32_t k = e.first[p]; k < e.first[p] + e.length[p]; ++k) ++runs[k];
                }
            }
            for (size_t k = 0; k < runs.size(); ++k) ASSERT_EQ(runs[k], 1) << "step " << k;
            if (trial && c.zipped) {
                EXPECT_GT(pairs, 0u);
            }
        }
    }
}

}  // namespace
