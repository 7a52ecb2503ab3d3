// Array equations whose generated code nests one part inside another: an
// element reference inside a later index of a multi-dimensional reference
// (where the element loop walks arrays in registers), an IF whose branches
// join inside an operand, an index out of range. Each model runs under every
// method, interpreted and compiled, and the two must agree to the bit, NaN
// results included: every NaN these models produce is the engine's own.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "compiled_support.h"

namespace {

using compiled_test::outcome;
using compiled_test::run_once;

struct nesting_case {
    const char* name;
    std::string text;
};

const std::string steps = "STOPTIME = 1\nDT = 0.125\n";

const std::vector<nesting_case> cases = {
    // The later index of y holds r[i], which the loop walks.
    {"2-D reference, later index a walked element", "y[1..3,1..4] = i*10+j\nr[1..4] = i\nz[1..2] = y[2, r[i]]\n"},
    {"2-D reference in a flow, later index an element",
     "x[1..3] = 4-i\ny[1..2,1..3] = i*100+j\nINIT z[1..2,1..3] = 0\nd/dt(z[1..2,1..3]) = y[i, x[j]]\n"},
    {"3-D reference, walked elements in two later indexes",
     "y[1..2,1..3,1..3] = 100*i+10*j+k\nr[1..3] = 4-i\nz[1..3] = y[2, r[i], 1] + y[1, 2, r[i]] * r[i]\n"},
    {"element references nested three deep",
     "x[1..3] = 4-i\nr[1..3] = i\ny[1..3,1..3] = i*10+j\nINIT z[1..3] = 1\n"
     "z'[1..3] = y[x[r[i]], r[x[i]]] / 10 + y[r[i], 1]\n"},
    {"descending loop, walked element in a later index",
     "r[1..3] = i\ny[1..3,1..3] = i*10+j\nz[3..1] = y[r[i], r[i]] - y[1, r[i]]\n"},
    // IF as the left operand, the right operand an element of the walk.
    {"IF / element", "INIT a = 1\na' = 1\nINIT x[1..2] = 1\nx'[1..2] = (IF a <> 1 THEN 3 ELSE x[i]) / x[i]\n"},
    {"IF - element", "INIT a = 1\na' = 1\nINIT x[1..2] = 1\nx'[1..2] = (IF a <> 1 THEN 3 ELSE x[i]) - x[i]\n"},
    {"IF ^ element", "INIT a = 1\na' = 1\nINIT x[1..2] = 1\nx'[1..2] = (IF a <> 1 THEN 3 ELSE x[i]) ^ x[i]\n"},
    {"IF ELSE another array, + a constant element",
     "a[1..2] = TIME\nINIT b[1..2] = 1\nb'[1..2] = (IF 1 <> b[i] THEN a[2] ELSE b[i]) + a[1]\n"},
    {"IF / a constant element", "INIT a = 1\na' = 1\nINIT x[1..2] = 1\nx'[1..2] = (IF a <> 1 THEN 3 ELSE x[i]) / x[1]\n"},
    {"IF in a converter, joined inside a product",
     "v[1..3] = i + TIME\nc[1..3] = ((IF TIME <> 0.5 THEN 2 ELSE v[i]) - v[i]) * (IF v[i] = 2 THEN v[i] ELSE 3)\n"},
    {"IF choosing 2-D references with walked indexes",
     "INIT s = 1\ns' = 1\nr[1..3] = i\ny[1..3,1..3] = i*10+j\n"
     "z[1..3] = (IF s <> 1 THEN y[2, r[i]] ELSE r[i]) * r[i]\n"},
    // A NaN condition takes the ELSE branch and, as in the interpreter, raises no flag.
    {"IF on a NaN condition", "INIT n = SQRT(-1)\nn' = 0\nINIT x[1..2] = 1\nx'[1..2] = (IF n THEN 1 ELSE x[i]) - x[i]\n"},
    // Out of range: NaN and the invalid-operation flag in both modes.
    {"indexes out of range",
     "x[1..3] = i\ny[1..2] = x[i+2]\nz[1..2,1..2] = x[i*j+1]\nw = x[1.0e10]\n"
     "m[1..2,1..3] = i*10+j\nq[1..2] = m[3, x[i]] + m[2, x[i+1]]\n"},
};

const char* const methods[] = {"euler", "rk2", "rk4", "auto", "stiff"};

bool identical(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(CompiledNesting, CompiledRunsGiveTheInterpretedResultsToTheBit) {
    for (const nesting_case& c : cases) {
        for (const char* method : methods) {
            SCOPED_TRACE(std::string(c.name) + " under " + method);
            const std::string text = c.text + steps;
            const outcome interpreted = run_once(text, method, false, compiled_test::datasets(), false);
            const outcome compiled = run_once(text, method, true, compiled_test::datasets(), false);
            ASSERT_TRUE(compiled.compiled);
            EXPECT_TRUE(interpreted.error.empty()) << interpreted.error;
            compiled_test::expect_same(interpreted, compiled, identical);
        }
    }
}

// With the stop on floating-point exceptions, an index out of range ends
// both runs at the same point with the same flag.
TEST(CompiledNesting, AnIndexOutOfRangeStopsBothRunsAlike) {
    const std::string text = "x[1..3] = i\nINIT z[1..2] = 0\nz'[1..2] = x[i + TIME * 2]\n" + steps;
    for (const char* method : methods) {
        SCOPED_TRACE(method);
        const outcome interpreted = run_once(text, method, false);
        const outcome compiled = run_once(text, method, true);
        EXPECT_FALSE(interpreted.completed);
        EXPECT_EQ(interpreted.info.fpflags & 1, 1);
        compiled_test::expect_same(interpreted, compiled, identical);
    }
}

}  // namespace
