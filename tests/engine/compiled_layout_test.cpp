// Compiled routines whose reservoirs' places in the state vector change
// between fresh runs: an array reservoir sized by a parameter moves every
// reservoir after it, so compiled runs must still match interpreted ones
// after the parameter changes and the model runs afresh. And flows that are
// prime-notation converters, stored into the flow vector with the converter,
// under methods that pass one vector as both slope and flows.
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

// Flows that are converters: x' read by its own flow only, by other
// converters and by a second reservoir; a converter computed before its
// reservoir's trial value (x' = -y); a clamped converter; NETFLOW of a
// reservoir whose flow is a converter, in a converter and in a NEXT
// expression (compiled first in the trial routine); a difference equation
// between them.
const char* const converter_flow_models[] = {
    "STOPTIME = 3\nDT = 0.125\ns = 10\nr = 28\nb = 8/3\nINIT x = 1\nINIT y = 1\nINIT z = 1\n"
    "x' = s*(y - x)\ny' = x*(r - z) - y\nz' = x*y - b*z\n",
    "STOPTIME = 4\nDT = 0.25\nINIT x = 1\nINIT y = 0\nx' = -y\ny' = x\nd/dt(w) = x' + y'\nINIT w = 0\n"
    "q = x' * 2\n",
    "STOPTIME = 4\nDT = 0.25\nINIT x = 1\nc = 1 - x * TIME\nLIMIT c <= 0.5\nd/dt(x) = c\nINIT y = 2\ny' = -y + c\n",
    "STOPTIME = 4\nDT = 0.25\nINIT x = 1\nx' = -x\nINIT y = 1\ny' = NETFLOW(x) - y\n",
    "STOPTIME = 4\nDT = 0.25\nINIT x = 1\nx' = -x\nINIT d = 0\nNEXT d = NETFLOW(x)\nINIT y = 0\ny' = d - y\n",
    "STOPTIME = 4\nDT = 0.25\nINIT d = 1\nNEXT d = d * 0.9 + x\nINIT x = 1\nx' = d - x\nINIT y = 0\ny' = x' - y\n",
};

TEST(CompiledLayout, FlowsThatAreConvertersMatchTheInterpreter) {
    for (const char* text : converter_flow_models)
        for (const char* method : {"euler", "rk2", "rk4", "auto", "stiff"}) {
            SCOPED_TRACE(std::string(method) + ": " + text);
            compiled_test::expect_compiled_like_interpreted(text, method);
        }
}

}  // namespace
