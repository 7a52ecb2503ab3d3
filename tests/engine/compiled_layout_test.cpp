// Compiled routines whose reservoirs' places in the state vector change
// between fresh runs: an array reservoir sized by a parameter moves every
// reservoir after it, so compiled runs must still match interpreted ones
// after the parameter changes and the model runs afresh. And flows that are
// prime-notation converters (scalars and arrays), stored into the flow
// vector with the converter, under methods that pass one vector as both
// slope and flows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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

// Array flows that are converter arrays, which the converter stores into
// the flow vector too while both arrays are laid out alike. n resizes the
// arrays between fresh runs. Sizes that index out of range are left out, and
// so is the stiff method where reservoir elements have no flow at all.
struct array_flow_model {
    const char* text;
    std::vector<double> sizes;
    bool stiff;
};

const array_flow_model array_flow_models[] = {
    // The reservoir's INIT range against the converter's: alike at n = 5
    // only, so the check fails and passes again between fresh runs.
    {"STOPTIME = 2\nDT = 0.125\nn = 3\nINIT r[1..5] = i\nr'[1..n] = -r[i] * 0.5\nINIT y = 1\ny' = r[1] - y\n",
     {5, 3, 2, 5}, false},
    // The chain: a single element and a range, alike at every n, with a
    // reservoir after the array whose place moves with n.
    {"STOPTIME = 2\nDT = 0.125\nn = 3\nk = 0.5\nINIT r[1] = 100\nINIT r[2..n] = 0\nr'[1] = -k*r[1]\n"
     "r'[2..n] = k*(r[i - 1] - r[i])\nINIT y = 0\ny' = r[n] - y\n",
     {5, 3, 2, 5}, true},
    // A descending range, and a converter read by another reservoir.
    {"STOPTIME = 2\nDT = 0.25\nn = 3\nINIT r[1..n] = i\nr'[n..1] = -r[i] + TIME\nINIT z = 1\nz' = r'[1] - z\n",
     {5, 3, 1, 5, 2}, true},
    // Two dimensions, one element written twice.
    {"STOPTIME = 2\nDT = 0.25\nn = 3\nINIT m[1..n, 1..2] = i + j\nm'[1..n, 1..2] = -m[i, j] * 0.25\n"
     "m'[1, 2] = 1 - m[1, 2]\n",
     {5, 3, 1, 5, 2}, true},
    // Converters that read the other array's trial values, one computed
    // before its own reservoir's are taken.
    {"STOPTIME = 2\nDT = 0.25\nn = 3\nINIT p[1..n] = 1\nINIT q[1..n] = 0\np'[1..n] = -q[i]\nq'[1..n] = p[i]\n",
     {5, 3, 1, 5, 2}, true},
    // A single index that moves with TIME.
    {"STOPTIME = 2\nDT = 0.25\nn = 3\nj = 1 + (TIME > 1)\nINIT r[1..n] = 1\nr'[1..n] = -r[i]\nr'[j] = 2 - r[1]\n",
     {5, 3, 2, 5}, true},
    // NETFLOW of an element, in a converter and in a NEXT expression.
    {"STOPTIME = 2\nDT = 0.25\nn = 3\nINIT r[1..n] = 1\nr'[1..n] = -r[i]\nINIT y = 1\ny' = NETFLOW(r[2]) - y\n",
     {5, 3, 2, 5}, true},
    {"STOPTIME = 2\nDT = 0.25\nn = 3\nINIT r[1..n] = 1\nr'[1..n] = -r[i]\nINIT d = 0\nNEXT d = NETFLOW(r[1])\n"
     "INIT y = 0\ny' = d - y\n",
     {5, 3, 1, 5, 2}, true},
    // A root finder.
    {"STOPTIME = 2\nDT = 0.25\nn = 3\nINIT r[1..n] = 1\nr'[1..n] = -r[i] * s\nGUESS s = 1\nROOTS s = s*s - TIME - 1\n"
     "LIMIT s >= 0\nLIMIT s <= 10\n",
     {5, 3, 1, 5, 2}, true},
};

TEST(CompiledLayout, ArrayFlowsThatAreConverterArraysMatchTheInterpreter) {
    for (const array_flow_model& model : array_flow_models) {
        for (const char* method : {"euler", "rk2", "rk4", "auto", "stiff"}) {
            if (!model.stiff && std::string(method) == "stiff") continue;
            SCOPED_TRACE(std::string(method) + ": " + model.text);
            kept_model interpreted(model.text, false), compiled(model.text, true);
            for (double n : model.sizes) {
                SCOPED_TRACE(n);
                const outcome a = interpreted.run(n, method);
                const outcome b = compiled.run(n, method);
                EXPECT_TRUE(b.compiled);
                EXPECT_TRUE(b.completed) << b.error;
                compiled_test::expect_same(a, b);
            }
        }
    }
}

}  // namespace
