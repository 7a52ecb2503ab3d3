// Compiled element loops whose array references are proved in range at run
// time: layouts that change between fresh runs of one model, and indexes
// that leave their arrays, where the checked code must give what it always
// gave (NaN and the invalid flag).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "compiled_support.h"

namespace {

using compiled_test::expect_same;
using compiled_test::outcome;
using compiled_test::same_value;

const double nan = std::numeric_limits<double>::quiet_NaN();

// A chain of reservoirs x[1..n], with converters that read it through loop
// indexes plus constants, a constant index, a downward range, another
// array whose end the index passes when n > 3, a two-dimensional equation
// and a two-dimensional reference inside a one-dimensional loop; and
// reservoirs q[1..n] whose rates run downward.
const char* const layout_model =
    "METHOD rk4\nDT = 0.25\nSTOPTIME = 1\nn = 3\nk = 0.5\n"
    "INIT x[1..n] = i\n"
    "x'[1] = -k*x[1]\n"
    "x'[2..n] = k*(x[i - 1] - x[i]) + SIN(x[i])*0.001\n"
    "z[1..4] = i*10\n"
    "y[n..1] = x[i]*2 + x[1] + z[i + 1]\n"
    "w[1..2, 1..n] = x[j] + x[i] + 0.5*y[j]\n"
    "v[1..n] = w[1, i] + x[i] - x[n + 1 - i]\n"
    "INIT q[1..n] = i\n"
    "q'[n..1] = -0.1*q[i]\n";

// One fresh run of m (with n set when n > 0), every symbol stored,
// floating-point exceptions not stopping the run.
outcome fresh_run(model& m, double n = 0) {
    if (n > 0) m.symbols[size_t(m.find("n"))].param() = n;
    for (symbol& s : m.symbols) s.flags |= S_STORE;
    m.stop_on_fpe = false;
    outcome r;
    r.compiled = m.fast;
    r.completed = m.run(r.out, r.info, false);
    return r;
}

double last(const outcome& r, const model& m, const std::string& column) {
    int c = 0;
    for (const symbol& s : m.symbols) {
        if (!(s.flags & S_STORE)) continue;
        const int nel = s.ndims > 0 ? s.total_nel() : 1;
        if (s.name == column.substr(0, column.find('['))) {
            const size_t open = column.find('[');
            return r.out(r.out.rows - 1, c + (open == std::string::npos ? 0 : std::stoi(column.substr(open + 1)) - 1));
        }
        c += nel;
    }
    ADD_FAILURE() << column << ": no such column";
    return 0;
}

struct layout_case {
    int n;
    int fpflags;
    double v_first, v_last, y_last, q_last;  // v[1], v[n], y[n], q[n] at the end
};

TEST(CompiledElementLoop, LayoutsThatChangeBetweenFreshRunsGiveTheResultsTheyAlwaysGave) {
    std::unique_ptr<model> interpreted = compile(layout_model);
    std::unique_ptr<model> compiled = compile(layout_model);
    interpreted->fast = false;
    compiled->fast = true;
    ASSERT_TRUE(compiled->trial_code != nullptr);
    // Growing, shrinking, then past z's end (y[4], y[5] and what reads them
    // are NaN there) and back inside it.
    const std::vector<layout_case> cases = {
        {3, 0, 10.22696550241138, 27.810542316469558, 45.611382440679883, 2.7145122550101166},
        {2, 0, 11.21229721521642, 19.854547178054439, 33.640719015069806, 1.809674836673411},
        {5, 1, 8.2302558072747836, nan, nan, 4.5241870916835278},
        {4, 1, 9.2295512539785136, nan, nan, 3.619349673346822},
        {3, 0, 10.22696550241138, 27.810542316469558, 45.611382440679883, 2.7145122550101166},
    };
    for (const layout_case& c : cases) {
        SCOPED_TRACE("n = " + std::to_string(c.n));
        const outcome a = fresh_run(*interpreted, c.n);
        const outcome b = fresh_run(*compiled, c.n);
        expect_same(a, b);
        EXPECT_TRUE(b.completed);
        EXPECT_EQ(b.info.steps, 4);
        EXPECT_EQ(b.info.fpflags, c.fpflags);
        const std::string n = std::to_string(c.n);
        EXPECT_TRUE(same_value(last(b, *compiled, "v[1]"), result_t(c.v_first)));
        EXPECT_TRUE(same_value(last(b, *compiled, "v[" + n + "]"), result_t(c.v_last)));
        EXPECT_TRUE(same_value(last(b, *compiled, "y[" + n + "]"), result_t(c.y_last)));
        EXPECT_TRUE(same_value(last(b, *compiled, "q[" + n + "]"), result_t(c.q_last)));
    }
}

struct index_case {
    std::string equations;  // x and y
    std::vector<double> y;
};

const std::string x4 = "x[1..4] = 1.5*i\n";

TEST(CompiledElementLoop, IndexesOutsideTheArrayGiveNaNAndTheInvalidFlagAsBefore) {
    const std::vector<index_case> cases = {
        {x4 + "y[1..4] = x[i - 1]", {nan, 1.5, 3, 4.5}},
        {x4 + "y[1..4] = x[i + 1]", {3, 4.5, 6, nan}},
        {x4 + "y[4..1] = x[i + 1]", {3, 4.5, 6, nan}},
        {x4 + "y[1..4] = x[i]*x[4]", {9, 18, 27, 36}},
        {x4 + "y[1..4] = x[i] + x[0]", {nan, nan, nan, nan}},
        {x4 + "y[1..4] = x[i + 2147483647]", {nan, nan, nan, nan}},
        {x4 + "y[1..4] = x[i - 2147483647 - 3]", {nan, nan, nan, nan}},
        {x4 + "y[4..1] = x[i] + x[i - 3]", {nan, nan, nan, 7.5}},
        {x4 + "y[1..4] = x[5 - i]", {6, 4.5, 3, 1.5}},
        // The loop index read as a value and by checked index code.
        {x4 + "y[1..4] = x[i]*i", {1.5, 6, 13.5, 24}},
        {x4 + "y[1..4] = x[i] + x[2*i - 3]", {nan, 4.5, 9, nan}},
        {x4 + "y[1..4] = x[i + 0.5]", {3, 3, 6, 6}},
        {x4 + "y[1..3] = x[i + 1] - x[i]\ny[4] = x[4]", {1.5, 1.5, 1.5, 6}},
        // Past the int limit the index saturates onto the last element.
        {"x[2147483645..2147483647] = i - 2147483640\ny[1..3] = x[i + 2147483646]", {7, 7, 7}},
        {"x[2147483645..2147483647] = i - 2147483640\ny[1..3] = x[i + 2147483643]", {nan, 5, 6}},
    };
    for (const index_case& c : cases) {
        SCOPED_TRACE(c.equations);
        const std::string text = "STOPTIME = 0\n" + c.equations + "\n";
        std::unique_ptr<model> interpreted = compile(text);
        std::unique_ptr<model> compiled = compile(text);
        interpreted->fast = false;
        compiled->fast = true;
        const outcome a = fresh_run(*interpreted);
        const outcome b = fresh_run(*compiled);
        expect_same(a, b);
        bool any_nan = false;
        for (size_t e = 0; e < c.y.size(); ++e) {
            EXPECT_TRUE(same_value(last(b, *compiled, "y[" + std::to_string(e + 1) + "]"), result_t(c.y[e])))
                << "y[" << e + 1 << "]";
            any_nan = any_nan || std::isnan(c.y[e]);
        }
        EXPECT_EQ(b.info.fpflags, any_nan ? 1 : 0);
    }
}

}  // namespace

namespace {

// Array reservoirs sized by n whose equations read elements that fall out of
// their arrays at small n: neighbours of the loop index, an element past
// the end, NETFLOW of an element, a converter array beside the flows, a
// range 2..n that runs downward at n = 1.
const char* const range_models[] = {
    "INIT r[1..n] = i\nr'[1..n] = -0.5*r[i]\na = NETFLOW(r[2])\n",
    "INIT r[1] = 100\nINIT r[2..n] = 0\nr'[1] = -k*r[1]\nr'[2..n] = k*(r[i - 1] - r[i])\nINIT y = 1\n"
    "y' = NETFLOW(r[2]) - y\n",
    "INIT r[1..n] = i\nr'[1..n] = r[i + 1] - r[i]\n",
    "INIT r[1..n] = i\nr'[1..n] = r[i - 1] - r[i]*k\n",
    "INIT r[1..n] = i\nr'[2..n] = r[i - 1] - r[i]\nINIT y = 0\ny' = NETFLOW(r[2])\n",
    "INIT r[1..n] = i\nr'[1..n] = -r[i] + r[n + 1]\n",
    "INIT r[1..n] = i\nr'[1..n] = -r[i]\nc[1..n] = r[i + 1] + r[i - 1]\nINIT y = 0\ny' = c[2] + c[1]\n",
    "INIT r[1..n] = i\nr'[1..n] = -r[i]\nc[1..n] = NETFLOW(r[2]) + r[i]\n",
    "INIT r[1..n] = i\nr'[1..n] = -r[i]\nINIT y[1..n] = 0\ny'[1..n] = NETFLOW(r[2]) + y[i + 1]\n",
    "INIT r[1..n] = i\nd/dt(r[1..n]) = -r[i] + r[i + 1]\na = NETFLOW(r[2])\n",
    "INIT r[1..3] = i\nr'[1..n] = -r[i] + r[i + 1]\na = NETFLOW(r[2]) + NETFLOW(r[n + 1])\n",
    "INIT r[1..n] = i\nr'[1..n] = -r[i]*k + r[i - 1]\nINIT z = 1\nz' = r'[2] - z + NETFLOW(r[2])\n",
    "INIT r[1..n] = i\nr'[n..1] = -r[i] + r[i + 1]\na = NETFLOW(r[2])\n",
    "INIT r[1..n] = i\nr'[1..n] = -r[i]\nb[1..n] = r'[i + 1] - r'[2]\n",
    "c[1..n] = i*k\nd[1..n] = c[i - 1] + c[i + 1] + c[2]\n",
    "INIT r[1..n] = i\nr'[1..n] = -r[i]\nr'[2] = 1 - r[2]\na = NETFLOW(r[2])\n",
    "INIT r[1..n] = i\nr'[1..n + 1] = -r[i] + r[i + 1]\na = NETFLOW(r[n + 1])\n",
    "INIT r[1..n] = i\nj = n + 1\nr'[1..n] = -r[i]\nr'[j] = r[1]\na = NETFLOW(r[j]) + r'[j]\n",
    "INIT m[1..n, 1..2] = i + j\nm'[1..n, 1..2] = -m[i, j] + m[i + 1, j]\na = NETFLOW(m[2, 1])\n",
    "INIT r[1..n] = i\nr'[1..n] = -r[i]\nLIMIT r <= 2.5\nc[1..n] = r'[i - 1]\n",
    "INIT r[1..n] = i\nr'[1..n] = -r[i]*k\nc[n..1] = r[i] + NETFLOW(r[i]) + r[i - 1]/k\nd[1..n] = c[i]*i - c[i + 1]\n",
};

outcome kept_run(model& m, double n, const char* method, bool stop) {
    m.symbols[size_t(m.find("n"))].param() = n;
    m.method = compiled_test::method_number(method);
    for (symbol& s : m.symbols) s.flags |= S_STORE;
    m.stop_on_fpe = stop;
    return compiled_test::run_caught(m);
}

TEST(CompiledElementLoop, ElementsOutOfTheirArraysAtSmallSizesMatchTheInterpreter) {
    for (const char* equations : range_models)
        for (const char* method : {"euler", "rk2", "rk4", "auto", "stiff"})
            for (bool stop : {false, true}) {
                const std::string text = std::string("STOPTIME = 1\nDT = 0.25\nn = 3\nk = 0.5\n") + equations;
                SCOPED_TRACE(std::string(method) + (stop ? ", stopping: " : ": ") + text);
                std::unique_ptr<model> interpreted = compile(text);
                std::unique_ptr<model> compiled = compile(text);
                interpreted->fast = false;
                compiled->fast = true;
                ASSERT_TRUE(compiled->trial_code != nullptr);
                // Layouts shrink and grow across fresh runs of one model.
                for (double n : {1.0, 2.0, 3.0, 1.0, 5.0, 3.0, 2.0, 1.0}) {
                    SCOPED_TRACE(n);
                    expect_same(kept_run(*interpreted, n, method, stop), kept_run(*compiled, n, method, stop));
                }
            }
}

}  // namespace

namespace {

// The bits of a stored value: zeros by sign, NaNs by payload.
uint64_t bits_of(result_t v) {
    double d = v;
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

// MIN, MAX and differences of neighbouring elements that are equal zeros of
// either sign and NaNs of two payloads, whose results depend on where the
// operands lie. Each y equation is proved in range and read plainly; its z
// twin reads an element past the end in a branch never taken, so its proof
// fails and the checked loop runs. Both loops must give the same bits.
TEST(CompiledElementLoop, ProvedLoopsGiveTheCheckedLoopsBitsForZerosAndNaNs) {
    const std::string text =
        "STOPTIME = 0\nk = 0\nu = -1\n"
        "a[1] = 0\na[2] = -0\na[3] = SQRT(u)\na[4] = 1\na[5] = -0\na[6] = 0\na[7] = a[99]\na[8] = SQRT(u)\n"
        "a[9] = -0\n"
        "y1[1..8] = MIN(a[i], a[i + 1])\nz1[1..8] = IF k THEN a[i + 50] ELSE MIN(a[i], a[i + 1])\n"
        "y2[1..8] = MAX(a[i], a[i + 1])\nz2[1..8] = IF k THEN a[i + 50] ELSE MAX(a[i], a[i + 1])\n"
        "y3[1..8] = a[i] - a[i + 1]\nz3[1..8] = IF k THEN a[i + 50] ELSE a[i] - a[i + 1]\n"
        "y4[1..8] = MIN(a[i + 1], a[i]*1) + MAX(a[i], a[i + 1] + 0)\n"
        "z4[1..8] = IF k THEN a[i + 50] ELSE MIN(a[i + 1], a[i]*1) + MAX(a[i], a[i + 1] + 0)\n"
        "y5[1..8] = MAX(u, a[i]) - MIN(a[i + 1], a[i])\nz5[1..8] = IF k THEN a[i + 50] ELSE MAX(u, a[i]) - MIN(a[i + 1], a[i])\n";
    std::unique_ptr<model> m = compile(text);
    m->fast = true;
    const outcome r = fresh_run(*m);
    EXPECT_TRUE(r.completed);
    for (const char* pair : {"1", "2", "3", "4", "5"})
        for (int e = 1; e <= 8; ++e) {
            const std::string at = std::string(pair) + "[" + std::to_string(e) + "]";
            EXPECT_EQ(bits_of(last(r, *m, "y" + at)), bits_of(last(r, *m, "z" + at))) << "y" << at;
        }
}

}  // namespace
