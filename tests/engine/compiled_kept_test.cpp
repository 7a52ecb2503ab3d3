// Values the generated code keeps in x87 registers (the step of the
// reservoir steps): every path through a routine leaves the x87 stack empty,
// runs repeated on one model keep matching the interpreter, and a kept value
// gives way to an expression instead of making it too complex.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "codegen_expr_support.h"
#include "compiled_support.h"

namespace {

using compiled_test::outcome;

outcome run_kept(model& m, bool fast) {
    outcome r;
    m.fast = fast;
    r.compiled = m.init_code != nullptr;
    try {
        r.completed = m.run(r.out, r.info, false);
    } catch (const xerr& e) {
        r.error = e.message;
    }
    return r;
}

// Reservoir steps first (the step kept), then code with jumps and calls:
// IF, LIMIT (min and max), element loops with proved and unproved indexes,
// a custom DT, a root finder, library calls, a NaN that raises invalid.
const char* const jumping_models[] = {
    "STOPTIME = 2\nDT = 0.25\nINIT x = 1\nINIT y = 2\nx' = IF y > 1.5 THEN -x ELSE x * 0.5\ny' = -y * 0.25\n"
    "c = MAX(x, y) + MIN(x, 0.5)\nLIMIT c <= 1.75\n",
    "STOPTIME = 1\nDT = 0.5\nINIT z = 1\nz' = -z\nx[1..4] = IF i = 1 THEN 5 + TIME ELSE x[i - 1] + 3\n"
    "LIMIT x <= 8\nLIMIT x >= 6\nt[1..2, 0..1] = i * 10 + j + z\nu[1..2] = t[3 - i, 1] + t[i, INT(TIME)]\n",
    "STOPTIME = 3\nDT = 0.5\nINIT x = 1\nx' = SIN(x) + EXP(-x) * COS(TIME)\nINIT y = 0\ny' = SQRT(x * x + 1) - y\n",
    "STOPTIME = 2\nINIT x = 1\nx' = -x\nINIT y = 0\ny' = x - y\nINIT DT = 0.25\n"
    "NEXT DT = IF DT <= 0.125 THEN 0.0625 ELSE DT / 2\n",
    "STOPTIME = 2\nDT = 0.5\nINIT q = 0\nq' = y\nGUESS r = 1\nROOTS r = y - q - 1\ny = r * r\nLIMIT r >= 0\n"
    "LIMIT r <= 10\n",
    "STOPTIME = 1\nDT = 0.5\nINIT x = 1\nx' = -x + SQRT(-1) * 0\n",
};

// a * b + (a * b + (...)): n levels hold n values at once.
std::string nested(int n, const std::string& a, const std::string& b) {
    std::string e = a + " * " + b;
    for (int i = 1; i < n; ++i) e = a + " * " + b + " + (" + e + ")";
    return e;
}

TEST(CompiledKept, EveryPathLeavesTheX87StackEmpty) {
    for (const char* model_text : jumping_models) {
        SCOPED_TRACE(model_text);
        // A flow that needs every x87 register finds one left behind full.
        const std::string text = model_text + ("INIT deep = 0\ndeep' = " + nested(10, "TIME", "0.5") + "\n");
        std::unique_ptr<model> interpreted = compile(text), compiled = compile(text);
        for (model* m : {interpreted.get(), compiled.get()})
            for (symbol& s : m->symbols) s.flags |= S_STORE;
        ASSERT_TRUE(compiled->init_code);
        for (const char* method : {"euler", "rk4", "auto"}) {
            interpreted->method = compiled->method = compiled_test::method_number(method);
            // Registers left behind stay full for the routines after.
            for (int run = 0; run < 3; ++run) {
                const outcome a = run_kept(*interpreted, false);
                const outcome b = run_kept(*compiled, true);
                EXPECT_EQ(x87_tag_word(), 0xFFFF) << method << " run " << run;
                compiled_test::expect_same(a, b);
            }
        }
    }
}

// The deepest expression the generator accepts without the kept step stays
// accepted with it, as a flow and as a converter after reservoir steps.
TEST(CompiledKept, KeptValuesGiveWayToTheDeepestExpression) {
    auto text = [](const std::string& e) {
        return "STOPTIME = 1\nDT = 0.25\nINIT a = 0.5\na' = -a\nINIT b = 1\nb' = 0.25 - b\nINIT w = 0\nw' = " + e +
               "\nc = " + e + "\nINIT v = 0\nv' = c - v\n";
    };
    compiled_test::expect_compiled_like_interpreted(text(nested(18, "a", "b")), "rk4");
    EXPECT_EQ(error_of([&] { compile(text(nested(19, "a", "b"))); }).message, "expression too complex");
}

}  // namespace
