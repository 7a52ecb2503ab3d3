// The order in which the SSE translation runs a list's equations: every
// step of the list exactly once, each equation's steps together, whether
// runs are zipped with the equations after them or not. The order is
// written over the plain equations as it is found, so a fault there loses
// or repeats equations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codegen/routines/sse_equations.h"
#include "compiled_support.h"
#include "run/interpreter_program.h"

namespace {

using reservoir_chain::chain;
using reservoir_chain::plain;
using reservoir_chain::r;

struct order_case {
    const char* name;
    std::string text;
    bool zipped;  // some of the trial's equations run zipped (not looked at when false)
};

TEST(SseEquations, OrderRunsEveryStepOnce) {
    const order_case cases[] = {
        {"a chain", chain(1500, plain), true},
        {"runs broken by other shapes",
         chain(1500, [](int i) { return i % 97 == 0 ? r(i - 1) + " - " + r(i) : i % 13 == 0 ? "2*" + r(i) : plain(i); }),
         true},
        {"flows of constants between the runs",
         chain(1500, [](int i) { return i % 50 == 0 ? std::to_string(i % 7) : plain(i); }), false},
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
            std::vector<int> runs(l.steps.size(), 0);
            size_t pairs = 0;
            for (const interp::equation_steps& e : equations.in_order()) {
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
