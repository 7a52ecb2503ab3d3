// Compiled routines whose reservoirs' places in the state vector change
// between fresh runs: an array reservoir sized by a parameter moves every
// reservoir after it, so compiled runs must still match interpreted ones
// after the parameter changes and the model runs afresh.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "compiled_support.h"

namespace {

using compiled_test::outcome;

// One model kept across runs, as a client keeps it between --set changes.
struct kept_model {
    kept_model(const std::string& text, bool fast) : m(compile(text)) {
        m->fast = fast;
        for (symbol& s : m->symbols) s.flags |= S_STORE;
    }

    outcome run(double n, const std::string& method) {
        m->symbols[size_t(m->find("n"))].param() = n;
        m->method = compiled_test::method_number(method);
        outcome r;
        r.compiled = m->init_code != nullptr;
        try {
            r.completed = m->run(r.out, r.info, false);
        } catch (const xerr& e) {
            r.error = e.message;
        }
        return r;
    }

    std::unique_ptr<model> m;
};

// A scalar reservoir before the array keeps its place; the ones after it
// move with n. Prime-notation converters are read by their own flows, by
// other converters and by NETFLOW of a moving reservoir.
const char* const moving_models[] = {
    "STOPTIME = 2\nDT = 0.125\nn = 2\nINIT a = 1\na' = -a * 0.5\nINIT x[1..n] = i\nx'[1..n] = -x[i] + a\n"
    "INIT y = 1\ny' = x[n] - y\nINIT z = 2\nz' = y' * 0.5 - z + NETFLOW(y)\n",
    "STOPTIME = 2\nDT = 0.25\nn = 3\nINIT x[1..n] = 1\nd/dt(x[1..n]) = -x[i] * 0.25\nINIT y = 0\n"
    "d/dt(y) = x[1] + x[n]\nINIT w = 1\nw' = y - w\nLIMIT w <= 1.5\n",
};

TEST(CompiledLayout, ReservoirsAfterAResizedArrayMatchTheInterpreter) {
    for (const char* text : moving_models) {
        for (const char* method : {"euler", "rk4", "auto", "stiff"}) {
            SCOPED_TRACE(std::string(method) + ": " + text);
            kept_model interpreted(text, false), compiled(text, true);
            for (double n : {2.0, 5.0, 1.0, 3.0}) {
                SCOPED_TRACE(n);
                const outcome a = interpreted.run(n, method);
                const outcome b = compiled.run(n, method);
                EXPECT_TRUE(b.compiled);
                EXPECT_TRUE(b.completed);
                EXPECT_GE(b.out.cols, 5 + int(n));
                compiled_test::expect_same(a, b);
            }
        }
    }
}

}  // namespace
