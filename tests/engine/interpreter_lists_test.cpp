// The interpreted routines run from flat step lists built from the trees:
// they must compute exactly what the tree walk computes, read trial or
// current values as the tree does, and be rebuilt when a fresh run lays
// the data block out anew.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "run/element_loop.h"
#include "run/interpreter.h"
#include "run/interpreter_program.h"
#include "run_support.h"

namespace {

bool same_bits(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Expressions over reservoirs x and y that take every operand form of the
// lists (both operands in memory, one of them, neither; a subtree the list
// leaves to the tree on either side) and the operators' edge cases: a zero
// denominator, NaN operands of relations, powers.
const char* const expressions[] = {
    "x - y",
    "k * (x - y)",
    "(x - y) * k",
    "(x + 1) * (y - 2) - x / y",
    "((x + 1) * (y + 2)) - ((x - 1) * ((y - 2) * (x + k)))",
    "-(x * y) + NOT (x > y)",
    "x / (y - y) + (x - x) / 0",
    "x ^ 0.5 + (x * x) ^ (y * y) + 2 ^ (x - y)",
    "(x < y) + (x <= y) * 2 + (x > y) * 4 + (x >= y) * 8 + (x = y) * 16 + (x <> y) * 32",
    "((x - x) / (y - y) < 1) + ((x - x) / (y - y) >= 1) * 2 + ((y - y) / (x - x) = 0) * 4",
    "k * SIN(x) - COS(y) * k",
    "SIN(x) - (y + k)",
    "(y + k) - SIN(x)",
    "IF x > y THEN x * k ELSE y / k",
    "k",
    "x",
};

// Every pair of steps that runs as one: an operator of two memory operands
// under one of a memory operand, on either side.
std::vector<std::string> all_expressions() {
    std::vector<std::string> all(std::begin(expressions), std::end(expressions));
    for (const char* inner : {"+", "-", "*", "/"})
        for (const char* outer : {"+", "-", "*", "/"}) {
            const std::string pair = std::string("(x ") + inner + " y)";
            all.push_back("k " + std::string(outer) + " " + pair);
            all.push_back(pair + " " + outer + " k");
        }
    return all;
}

std::string model_text(const std::string& expr) {
    return "k = 0.75\nINIT x = 0.7\nINIT y = -1.3\nd/dt(x) = " + expr +
           "\nd/dt(y) = 0.1 * x\nc = " + expr + "\nMETHOD rk4\nDT = 0.125\nSTOPTIME = 0.5\n";
}

// The two runs stored the same results, bit for bit.
template <typename Run>
void expect_same_results(const Run& a, const Run& b) {
    ASSERT_EQ(a.out.rows, b.out.rows);
    ASSERT_EQ(a.out.cols, b.out.cols);
    for (int row = 0; row < b.out.rows; ++row)
        for (int col = 0; col < b.out.cols; ++col)
            EXPECT_EQ(a.out(row, col), b.out(row, col)) << row << "," << col;
}

TEST(InterpreterLists, ComputeWhatTheTreeComputes) {
    for (const std::string& expr : all_expressions()) {
        SCOPED_TRACE(expr);
        model_run r(model_text(expr), {"TIME", "x", "y", "c"});
        r.m->fast = false;
        // Division by zero and NaN raise their flags; the run goes on.
        r.m->stop_on_fpe = false;
        ASSERT_TRUE(r.run());
        ASSERT_EQ(r.info.steps, 4);
        // After the last step the converter holds its definition at the
        // values now current, and the flows are those of the tree.
        symbol& c = r.sym("c");
        EXPECT_TRUE(same_bits(r.value("c"), c.value_eq.front().expr->eval()));
        std::vector<double> k(size_t(r.m->nstates), 0.0);
        r.m->interp_flows(k.data());
        symbol& x = r.sym("x");
        EXPECT_TRUE(same_bits(k[size_t(r.m->scalar(x)->state / 8)], x.step_eq.front().expr->eval()));
    }
}

// After a run, the arrays' values are their definitions at the values now
// current, and the flows of `reservoir` those of the tree.
void expect_values_of_the_tree(model_run& r, const std::vector<const char*>& arrays, const char* reservoir) {
    for (const char* name : arrays) {
        SCOPED_TRACE(name);
        symbol& s = r.sym(name);
        const int n = s.total_nel();
        std::vector<double> tree(size_t(n), 0.0);
        element_loop(*r.m, s, tree.data(), false, loop_mode::evaluate);
        clamp_to_limits(s, tree.data(), n);
        for (int e = 0; e < n; ++e) EXPECT_TRUE(same_bits(r.m->array(s)->values[e], tree[size_t(e)])) << e;
    }
    symbol& a = r.sym(reservoir);
    std::vector<double> listed(size_t(r.m->nstates), 0.0), tree(size_t(r.m->nstates), 0.0);
    r.m->interp_flows(listed.data());
    flow_symbol(*r.m, a, tree.data());
    const int first = r.m->array(a)->state / 8;
    for (int e = 0; e < a.total_nel(); ++e) EXPECT_TRUE(same_bits(listed[size_t(first + e)], tree[size_t(first + e)])) << e;
}

// Array equations: element references with index arithmetic, rounding and
// out-of-range elements (NaN), a downward range, LIMIT bounds on an array,
// a two-dimensional array.
TEST(InterpreterLists, ArraysComputeWhatTheTreeComputes) {
    const std::string text =
        "n = 6\nk = 0.3\nINIT a[1..n] = i / 2\nd/dt(a[1..n]) = -a[i] * k + b[i] + m[i, 2]\n"
        "b[1] = a[n] - a[1]\nb[2..n] = a[i - 1] - a[i] * 2 + a[i / 2 + 0.25]\nLIMIT b <= 0.5\n"
        "c[1..n] = a[i + 3]\nd[1..n] = a[i - 1] + a[i * 0.5]\ne[n..1] = a[i] * i - b[n + 1 - i]\n"
        "m[1..n, 1..2] = a[i] * j\nMETHOD rk4\nDT = 0.125\nSTOPTIME = 0.5\n";
    model_run r(text, {"TIME", "a", "b", "c", "d", "e"});
    r.m->fast = false;
    r.m->stop_on_fpe = false;
    ASSERT_TRUE(r.run());
    ASSERT_EQ(r.info.steps, 4);
    expect_values_of_the_tree(r, {"b", "c", "d", "e", "m"}, "a");
    // References past either end are NaN, in both.
    EXPECT_FALSE(std::isnan(r.value("c", 2)));
    EXPECT_TRUE(std::isnan(r.value("c", 3)));
    EXPECT_TRUE(std::isnan(r.value("d", 0)));
    EXPECT_FALSE(std::isnan(r.value("d", 1)));

    // Fresh runs rebuild the lists in place: nothing accumulates.
    interp::step_list& advance = r.m->programs->lists[int(interp::routine::advance)][0];
    const size_t arrays = advance.arrays.size();
    const size_t steps = advance.steps.size();
    EXPECT_GT(arrays, 0u);
    ASSERT_TRUE(r.run());
    ASSERT_TRUE(r.run());
    EXPECT_EQ(advance.arrays.size(), arrays);
    EXPECT_EQ(advance.steps.size(), steps);
}

// Arrays longer than a block of elements, which the lists compute a block
// at a time: the same values and flags as the tree's element walk, also
// where a shifted reference leaves the array inside a block, with shifts
// by a parameter (made a fraction in the second run), downward ranges,
// two-dimensional arrays over one- and two-dimensional references, and
// elements that read earlier elements of their own array (which go element
// by element).
TEST(InterpreterLists, BlocksOfElementsComputeWhatTheTreeComputes) {
    const std::string text =
        "n = 300\ns = 1\nINIT a[1..n] = i / 7\nd/dt(a[1]) = -0.1 * a[1]\n"
        "d/dt(a[2..n]) = (a[i - 1] - a[i]) * 0.1 + f[i] * 0.001 + a[i - s] * 0.01\nc[1..n] = a[i + 3] - a[i - 2]\n"
        "d[n..1] = a[i - s] * i + a[n + 1 - i]\ne[1..n] = a[i + 0.5] + a[i * 2] / (a[i] + 1)\n"
        "f[1] = 1\nf[2..n] = f[i - 1] * 0.5 + a[i]\ng[1..n, 3..1] = a[i] * j - a[j + 1]\n"
        "m[1..n, 1..3] = g[i - 1, j] + g[i, j + 1] * 2 - g[i + 1, 4 - j]\np[n..1, 3..1] = g[i, j - 1] + g[i - s, j] + g[j + 1, j]\n"
        "METHOD rk4\nDT = 0.125\nSTOPTIME = 0.5\n";
    for (const double shift : {1.0, 0.5}) {
        SCOPED_TRACE(shift);
        model_run r(text, {"TIME", "a", "c", "d", "e", "f", "g"});
        r.m->fast = false;
        r.m->stop_on_fpe = false;
        r.param("s") = shift;
        ASSERT_TRUE(r.run());
        ASSERT_EQ(r.info.steps, 4);
        expect_values_of_the_tree(r, {"c", "d", "e", "f", "g", "m", "p"}, "a");
        // The references past the ends give NaN and raise the invalid flag.
        const size_t n = size_t(r.m->nstates);
        std::vector<double> still(n, 0.0), k(n, 0.0);
        fp_clear_status();
        r.m->interp_advance(0.0, still.data(), k.data());
        EXPECT_EQ(fp_read_status(), FPF_INVALID);
        EXPECT_TRUE(std::isnan(r.value("c", 0)));
        EXPECT_FALSE(std::isnan(r.value("c", 296)));
        EXPECT_TRUE(std::isnan(r.value("c", 297)));
        // Past the end of a row is the next row's first element; past the
        // last row, NaN.
        EXPECT_FALSE(std::isnan(r.value("m", 5)));
        EXPECT_TRUE(std::isnan(r.value("m", 899)));
    }
}

TEST(InterpreterLists, TrialFlowsReadTheTrialValues) {
    model_run r(model_text("k * (x - y)"));
    r.m->fast = false;
    r.m->stop_on_fpe = false;
    ASSERT_TRUE(r.run());
    const size_t n = size_t(r.m->nstates);
    std::vector<double> slopes(n, 1.0), trial(n, 0.0), now(n, 0.0);
    r.m->interp_trial(0.5, slopes.data(), trial.data());
    r.m->interp_flows(now.data());
    const int xs = r.m->scalar(r.sym("x"))->state / 8;
    // x and y move by 0.5 in the trial: x - y is unchanged, the flow of y
    // (0.1 * x) is not.
    const int ys = r.m->scalar(r.sym("y"))->state / 8;
    EXPECT_TRUE(same_bits(trial[size_t(xs)], now[size_t(xs)]));
    EXPECT_TRUE(same_bits(trial[size_t(ys)], 0.1 * (r.value("x") + 0.5)));
    EXPECT_TRUE(same_bits(now[size_t(ys)], 0.1 * r.value("x")));
    EXPECT_EQ(r.m->trial, 0);
}

// A fresh run with another array size moves every later reservoir in the
// state vector: the lists of the first run must not be used for it.
TEST(InterpreterLists, AFreshRunWithANewLayoutRebuildsThem) {
    const std::string text =
        "n = 2\nINIT a[1..n] = i\nd/dt(a[1..n]) = -a[i] / i\nINIT z = 5\nd/dt(z) = -0.5 * z + a[1]\n"
        "w = z * 2\nLIMIT w <= 9\nMETHOD rk4\nDT = 0.25\nSTOPTIME = 2\n";
    const std::vector<std::string> stored = {"TIME", "a", "z", "w"};
    model_run changed(text, stored);
    changed.m->fast = false;
    ASSERT_TRUE(changed.run());
    changed.param("n") = 5;
    ASSERT_TRUE(changed.run());

    model_run fresh("n = 5\n" + text.substr(text.find('\n') + 1), stored);
    fresh.m->fast = false;
    ASSERT_TRUE(fresh.run());
    expect_same_results(changed, fresh);
    EXPECT_EQ(fresh.at(1, "w"), as_result(9));
}

// A fresh run whose layout is that of the run before keeps the lists (and
// their SSE code), and they read the parameter values changed since; a
// fixed-size array's block stays where it is, a sized one is laid out anew.
TEST(InterpreterLists, AFreshRunWithTheSameLayoutKeepsThem) {
    const std::string text =
        "k = 0.5\nn = 3\nINIT a[1..n] = i\nd/dt(a[1..n]) = -k * a[i]\nINIT b[1..4] = 1\nd/dt(b[1..4]) = k * (a[1] - b[i])\n"
        "INIT z = 5\nd/dt(z) = -k * z + b[4]\nMETHOD rk4\nDT = 0.25\nSTOPTIME = 2\n";
    const std::vector<std::string> stored = {"TIME", "a", "b", "z"};
    for (const bool fast : {false, true}) {
        SCOPED_TRACE(fast ? "compiled" : "interpreted");
        model_run again(text, stored);
        again.m->fast = fast;
        ASSERT_TRUE(again.run());
        const interp::step_list& advance = interp::list_for(*again.m, interp::routine::advance, false);
        const interp::step* steps = advance.steps.data();
        again.param("k") = 0.25;
        ASSERT_TRUE(again.run());
        EXPECT_EQ(interp::list_for(*again.m, interp::routine::advance, false).steps.data(), steps);

        model_run fresh("k = 0.25\n" + text.substr(text.find('\n') + 1), stored);
        fresh.m->fast = fast;
        ASSERT_TRUE(fresh.run());
        expect_same_results(again, fresh);
    }
}

// An interpreted run leaves the lists it keeps ready to run, without the
// step codes that the SSE translation reads: a compiled run after it still
// finds its SSE steps.
TEST(InterpreterLists, ACompiledRunAfterAnInterpretedOneTranslatesThem) {
    const std::string text = "k = 0.5\nINIT x = 1\nINIT y = 2\nx' = -k * x\ny' = k * (x - y)\nMETHOD rk4\nDT = 0.25\nSTOPTIME = 1\n";
    model_run mixed(text, {"TIME", "x", "y"});
    mixed.m->fast = false;
    ASSERT_TRUE(mixed.run());
    mixed.m->fast = true;
    ASSERT_TRUE(mixed.run());
    for (const interp::routine r : {interp::routine::trial, interp::routine::advance})
        EXPECT_NE(interp::sse_for(*mixed.m, r), nullptr);
    model_run compiled(text, {"TIME", "x", "y"});
    ASSERT_TRUE(compiled.run());
    ASSERT_EQ(mixed.out.rows, compiled.out.rows);
    for (int row = 0; row < compiled.out.rows; ++row)
        for (int col = 0; col < compiled.out.cols; ++col) EXPECT_EQ(mixed.out(row, col), compiled.out(row, col));
}


// A list's steps in short: a reservoir's step as its name, the header of a
// batch of them as "[" and its count, anything else as ".".
std::string outline(model& m, const interp::step_list& l) {
    std::string s;
    for (const interp::step& st : l.steps) {
        const bool one = st.op == interp::code::trial_reservoir || st.op == interp::code::advance_reservoir;
        const bool batch = st.op == interp::code::trial_reservoirs || st.op == interp::code::advance_reservoirs;
        if (batch) s += "[" + std::to_string(st.slot);
        if (!one && !batch) s += ".";
        if (!one) continue;
        for (symbol& sym : m.symbols)
            if (!sym.is_array() && (sym.flags & S_RESERVOIR) && m.scalar(sym) == st.rec) s += " " + sym.name + " ";
    }
    return s;
}

// The reservoirs that no symbol before them reads take their steps first,
// together; past a converter the list leaves a subtree of to the tree, or
// one with LIMIT bounds, nothing moves. The converters read their operands
// in every form the lists take apart: a memory operand on either side or
// both, a whole flow that is one reference, an element of an array.
TEST(InterpreterLists, ReservoirsThatNothingBeforeThemReadsGoFirst) {
    const struct {
        const char* text;
        const char* trial;
        const char* advance;
    } cases[] = {
        {"INIT a = 1\nINIT b = 2\nINIT c = 3\nu = a * b\nv = 2 * u\na' = v\nb' = c\nc' = -c\n", "[3 b  a  c ..............", "[4 TIME  a  b  c ..............."},
        {"INIT a = 1\nINIT b = 2\nINIT c = 3\nu = SIN(c) * 2\nv = a + u\na' = v\nb' = u\nc' = v - b\n", "[1 c .. a ..... b .......", "[4 TIME  a  b  c .............."},
        {"INIT a = 1\nINIT b = 2\nINIT c = 3\nLIMIT u >= 0\nu = c * 2\na' = u\nb' = a\nc' = b\n", "[1 c .... a .. b ........", "[4 TIME  a  b  c .............."},
        {"INIT a = 1\nINIT b = 2\nINIT c = 3\nu = 2 * (b - 1)\nw = (c + 1) / (a + 2)\na' = u + w\nb' = w\nc' = a\n",
         "[3 a  c  b ................", "[4 TIME  a  b  c ................"},
        {"INIT x[1..3] = 1\nINIT a = 1\nINIT b = 2\nu = x[2] * b\nx'[1..3] = u\na' = u\nb' = a\n", "[1 b ....... a .........", "[1 TIME . a  b ..............."},
    };
    for (const auto& c : cases) {
        model_run r(std::string(c.text) + "METHOD rk4\nDT = 0.125\nSTOPTIME = 0.5\n");
        interp::step_list trial, advance;
        interp::build(*r.m, interp::routine::trial, true, trial);
        interp::build(*r.m, interp::routine::advance, false, advance);
        EXPECT_EQ(outline(*r.m, trial), c.trial) << c.text;
        EXPECT_EQ(outline(*r.m, advance), c.advance) << c.text;
    }
}

}  // namespace
