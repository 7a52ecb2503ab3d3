// Reservoir arrays with elements that no flow equation covers: those
// elements' flows are 0 at every fresh run, whatever the memory the run's
// work vectors are laid out in held before, so the elements keep their
// initial values and compiled runs match interpreted ones.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "compiled_support.h"

namespace {

using compiled_test::outcome;

// Leaves freed blocks of many small sizes filled with a huge value, so a
// run that reads a work vector entry it never wrote sees it.
void poison_free_blocks() {
    constexpr size_t largest = 4096, step = 8;
    std::vector<void*> blocks;
    for (size_t bytes = step; bytes <= largest; bytes += step) {
        void* p = std::malloc(bytes);
        if (!p) continue;
        std::memset(p, 0x7f, bytes);
        blocks.push_back(p);
    }
    for (void* p : blocks) std::free(p);
}

struct uncovered_case {
    const char* uncovered;      // elements without a flow equation
    const char* explicit_zero;  // the same model with those flows written as 0
};

const uncovered_case cases[] = {
    {"STOPTIME = 2\nDT = 0.25\nINIT r[1..5] = 1\nr'[1..3] = -r[i]\n",
     "STOPTIME = 2\nDT = 0.25\nINIT r[1..5] = 1\nr'[1..3] = -r[i]\nr'[4..5] = 0\n"},
    {"STOPTIME = 2\nDT = 0.25\nn = 4\nINIT r[0..n] = 1\nr'[1..n] = -r[i] * 0.5\n",
     "STOPTIME = 2\nDT = 0.25\nn = 4\nINIT r[0..n] = 1\nr'[1..n] = -r[i] * 0.5\nr'[0] = 0\n"},
};

// Runs the model fresh with the method, storing the reservoir r only (a
// model that writes the zero flows out has more flow columns otherwise),
// after leaving poisoned free blocks behind.
outcome run_storing_r(model& m, const char* method, bool fast) {
    m.symbols[size_t(m.find("r"))].flags |= S_STORE;
    m.method = compiled_test::method_number(method);
    m.fast = fast;
    outcome r;
    r.compiled = compiled_test::has_routines(m);
    poison_free_blocks();
    try {
        r.completed = m.run(r.out, r.info, false);
    } catch (const xerr& e) {
        r.error = e.message;
    }
    return r;
}

// Interpreted and compiled, two successive fresh runs of one model each,
// against the model that writes the uncovered flows out as 0.
TEST(CompiledUncoveredFlows, UncoveredElementsHaveZeroFlowsInEveryRun) {
    for (const uncovered_case& c : cases) {
        for (const char* method : {"euler", "rk4", "auto", "stiff"}) {
            SCOPED_TRACE(std::string(method) + ": " + c.uncovered);
            std::unique_ptr<model> reference = compile(c.explicit_zero);
            const outcome expected = run_storing_r(*reference, method, false);
            ASSERT_TRUE(expected.completed) << expected.error;
            ASSERT_GE(expected.out.cols, 5);  // every element of r
            for (bool fast : {false, true}) {
                SCOPED_TRACE(fast ? "compiled" : "interpreted");
                std::unique_ptr<model> m = compile(c.uncovered);
                for (int run = 0; run < 2; ++run) {
                    SCOPED_TRACE(run);
                    const outcome got = run_storing_r(*m, method, fast);
                    EXPECT_TRUE(got.compiled) << "no compiled routines";
                    compiled_test::expect_same(expected, got);
                }
            }
        }
    }
}

}  // namespace
