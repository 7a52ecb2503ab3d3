/*
 * Checks the builtin functions of the model language: the table that finds them by name, the nodes
 * they build, the values and floating-point flags those nodes give, and plug-in functions added
 * beside them. Most checks follow one path: find a name in bftable(), have the builtin create a
 * node over constant arguments, then evaluate that node. Tables of expected rows drive the tests,
 * and language_builtins serves several of them. Plug-in functions go into the shared table and are
 * not taken out again, so each test adds names of its own. The last tests cover the fifo and
 * lookups made from several threads during additions.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <future>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "builtins/fnode_plugin.h"
#include "builtins/fifo.h"
#include "builtins/fnode_1arg.h"
#include "builtins/fnode_plugin.h"
#include "builtins/math_nodes.h"
#include "engine/builtin.h"
#include "engine/model.h"
#include "engine/numerics.h"
#include "engine/plugin_func.h"
#include "engine/symbol.h"
#include "engine/xerr.h"
#include "nodes/operators.h"
#include "probe_node.h"
#include "tests/support/engine/engine_helpers.h"

namespace {

const double nan_ = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();
// Rows with a tolerance of 0 compare against this value and its halves, so it has to be the double
// nearest to pi.
const double pi_ = 3.141592653589793;


// The list owns these nodes until a builtin's create takes them over;
// BuildsTheNodeClassOfEachBuiltin checks that handover.
enode_list constants(const std::vector<double>& values) {
    enode_list args;
    for (double v : values) args.emplace_back(new cnode(0, 1, v));
    return args;
}

// The node of name(values...), built as the parser builds it.
std::unique_ptr<enode> call(const std::string& name, const std::vector<double>& values) {
    builtin* b = bftable().find(name);
    // A misspelt name in a table of cases ends in an exception that names it, instead of a call
    // through a null pointer.
    if (!b) throw std::runtime_error("no builtin " + name);
    enode_list args = constants(values);
    // The two numbers are the start and end of the call in its source text. The tests that go
    // through call do not look at them.
    return std::unique_ptr<enode>(b->create(args, 0, 10));
}

// The node is a temporary that lives until the end of the full expression, so eval finishes before
// the node is destroyed.
double eval_call(const std::string& name, const std::vector<double>& values) { return call(name, values)->eval(); }

// The class of node a builtin builds decides how it is compiled.
enum kind { CALL, INLINE, ARRAY, NODE };

// One expected row of the table. A maxargs of -1 means no upper limit, as for min, which is called
// below with one argument and with three.
struct entry {
    const char* name;
    int minargs;
    int maxargs;
    kind k;
};

// The rows stand in the order in which a fresh BFTable holds its entries, because the first test
// compares the two by index. A new builtin needs its row at the matching place, or the rows after
// it fail as well.
const std::vector<entry> language_builtins = {
    {"erf", 1, 1, CALL},          {"erfc", 1, 1, CALL},        {"gammaln", 1, 1, CALL},
    {"arcsin", 1, 1, CALL},       {"arccos", 1, 1, CALL},      {"sinh", 1, 1, CALL},
    {"cosh", 1, 1, CALL},         {"tanh", 1, 1, CALL},        {"arcsinh", 1, 1, CALL},
    {"arccosh", 1, 1, CALL},      {"arctanh", 1, 1, CALL},     {"abs", 1, 1, INLINE},
    {"arctan", 1, 1, INLINE},     {"cos", 1, 1, INLINE},       {"exp", 1, 1, INLINE},
    {"int", 1, 1, INLINE},        {"log10", 1, 1, INLINE},     {"logn", 1, 1, INLINE},
    {"round", 1, 1, INLINE},      {"sin", 1, 1, INLINE},       {"sqrt", 1, 1, INLINE},
    {"tan", 1, 1, INLINE},        {"arraysum", 1, 1, ARRAY},   {"arraymean", 1, 1, ARRAY},
    {"arraystddev", 1, 1, ARRAY}, {"min", 1, -1, NODE},        {"max", 1, -1, NODE},
    {"sum", 1, -1, NODE},         {"mean", 1, -1, NODE},       {"init", 1, 1, NODE},
    {"random", 2, 3, NODE},    {"normal", 2, 3, NODE},   {"binomial", 2, 3, NODE},
    {"poisson", 1, 2, NODE},   {"delay", 2, 3, NODE},    {"mod", 2, 2, NODE},
    {"netflow", 1, 1, NODE},   {"pi", 0, 0, NODE},          {"pulse", 3, 3, NODE},
    {"squarepulse", 2, 2, NODE}, {"step", 2, 2, NODE},   {"switch", 2, 2, NODE},
    {"stepsize", 0, 0, NODE},  {"conveyor", 2, 3, NODE}, {"oven", 3, 4, NODE},
    {"queue", 1, -1, NODE},    {"qpop", 3, 3, NODE},     {"qpops", 3, 3, NODE},
    {"maxinflow", 1, 1, NODE}, {"outflow", 1, 1, NODE},  {"ostate", 1, 1, NODE},
};

std::string upper(std::string s) {
    // The cast matters because toupper is undefined for a negative char.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

TEST(BuiltinTable, HoldsTheLanguageBuiltinsInOrder) {
    BFTable table;  // a fresh table keeps the order of addition
    // The loop indexes both lists by the same i, so a difference in size has to end the test here.
    ASSERT_EQ(table.entries.size(), language_builtins.size());
    for (size_t i = 0; i < language_builtins.size(); ++i) {
        const entry& e = language_builtins[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(table.entries[i]->name, e.name);
        EXPECT_EQ(table.entries[i]->minargs, e.minargs);
        EXPECT_EQ(table.entries[i]->maxargs, e.maxargs);
    }
}

// Pointers are compared, not just names: the lower-case, upper-case and capitalized spellings must
// lead to the same builtin object.
TEST(BuiltinTable, FindsEveryNameInAnyLetterCase) {
    for (const entry& e : language_builtins) {
        SCOPED_TRACE(e.name);
        builtin* b = bftable().find(e.name);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->name, e.name);
        EXPECT_EQ(bftable().find(upper(e.name)), b);
        std::string mixed = e.name;
        mixed[0] = char(std::toupper(static_cast<unsigned char>(mixed[0])));
        EXPECT_EQ(bftable().find(mixed), b);
    }
    // A longer name and a shorter one around sin: neither an extension nor a prefix of a builtin
    // may match.
    EXPECT_EQ(bftable().find("sinx"), nullptr);
    EXPECT_EQ(bftable().find("si"), nullptr);
    EXPECT_EQ(bftable().find(""), nullptr);
    EXPECT_EQ(bftable().find("zzz"), nullptr);
}

// Names with a builtin's first and last letter and length pass the
// table's filter and must still be refused by the search behind it.
TEST(BuiltinTable, RefusesNearMissesThatPassTheFilter) {
    // For example, sun shares the s, the n and the length 3 with sin, and lox10 agrees with log10
    // in the same way. SUN and Roind repeat this in other letter cases, while arcsi and p are
    // plain prefixes.
    for (const char* near : {"sun", "SUN", "aps", "lox10", "Roind", "arcsinx", "arcsi", "stepsizes", "qpopp", "p"}) {
        SCOPED_TRACE(near);
        EXPECT_EQ(bftable().find(near), nullptr);
    }
}

TEST(BuiltinTable, BuildsTheNodeClassOfEachBuiltin) {
    for (const entry& e : language_builtins) {
        SCOPED_TRACE(e.name);
        builtin* b = bftable().find(e.name);
        ASSERT_NE(b, nullptr);
        // The smallest permitted number of arguments: none for pi, one for min, three for pulse.
        enode_list args = constants(std::vector<double>(size_t(e.minargs), 1.0));
        // The node keeps a start and a length, so the end position 12 comes back as 12 - 3 = 9.
        std::unique_ptr<enode> n(b->create(args, 3, 12));
        EXPECT_EQ(n->start, 3);
        EXPECT_EQ(n->length, 9);
        // The new node has taken the arguments over. A link that still owned its node would lead
        // to a second delete.
        for (const enode_link& l : args) EXPECT_FALSE(l.owns());
        // An INLINE builtin must pass this cast and the one to fnode_1arg; a CALL builtin passes
        // just the latter. A NODE builtin must fail all three casts, which is why three of them
        // are looked at by name after the loop.
        const bool is_inline = dynamic_cast<fnode_inline1*>(n.get()) != nullptr;
        EXPECT_EQ(e.k == INLINE, is_inline);
        EXPECT_EQ(e.k == CALL || e.k == INLINE, dynamic_cast<fnode_1arg*>(n.get()) != nullptr);
        EXPECT_EQ(e.k == ARRAY, dynamic_cast<fnode_plugin*>(n.get()) != nullptr);
    }
    EXPECT_NE(dynamic_cast<fnode_gt*>(call("switch", {1, 2}).get()), nullptr);
    EXPECT_NE(dynamic_cast<fnode_mod*>(call("mod", {1, 2}).get()), nullptr);
    EXPECT_NE(dynamic_cast<fnode_pi*>(call("pi", {}).get()), nullptr);
}

namespace {

struct value_case {
    const char* name;
    std::vector<double> args;
    double expected;  // NaN: a NaN is expected
    double tol;       // 0: exactly
};

// Some rows fix a choice between plausible results. int rounds down, so -1.5 gives -2; round takes
// a tie to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. mod takes the sign of its first
// argument, so mod(-7, 3) is -1, and switch is strict, so switch(1, 1) is 0.
const std::vector<value_case> value_cases = {
    {"erf", {0}, 0, 1e-7},
    {"erf", {1}, 0.8427007929497149, 2e-7},
    {"erf", {-1}, -0.8427007929497149, 2e-7},
    {"erf", {inf}, 1, 0},
    {"erf", {nan_}, nan_, 0},
    {"erfc", {0.5}, 0.4795001221869535, 2e-7},
    {"erfc", {-0.5}, 2 - 0.4795001221869535, 2e-7},
    {"erfc", {nan_}, nan_, 0},
    {"gammaln", {1}, 0, 1e-10},
    {"gammaln", {2}, 0, 1e-10},
    {"gammaln", {0.5}, 0.5723649429247001, 1e-10},
    {"gammaln", {10}, 12.801827480081469, 1e-9},
    {"arcsin", {1}, pi_ / 2, 0},
    {"arccos", {-1}, pi_, 0},
    {"arcsin", {2}, nan_, 0},
    {"sinh", {1}, 1.1752011936438014, 1e-15},
    {"cosh", {0}, 1, 0},
    {"tanh", {inf}, 1, 0},
    {"arcsinh", {-1}, -0.881373587019543, 1e-15},
    {"arcsinh", {0}, 0, 0},
    {"arccosh", {1}, 0, 0},
    {"arccosh", {2}, 1.3169578969248166, 1e-15},
    {"arccosh", {0.5}, nan_, 0},
    {"arctanh", {0.5}, 0.5493061443340549, 1e-15},
    {"arctanh", {1}, inf, 0},
    {"arctanh", {-1}, -inf, 0},
    {"abs", {-2.5}, 2.5, 0},
    {"arctan", {1}, pi_ / 4, 0},
    {"cos", {0}, 1, 0},
    {"exp", {1}, 2.718281828459045, 0},
    {"int", {-1.5}, -2, 0},
    {"int", {2}, 2, 0},
    {"log10", {1000}, 3, 0},
    {"logn", {2.718281828459045}, 1, 0},
    {"logn", {0}, -inf, 0},
    {"round", {2.5}, 2, 0},
    {"round", {3.5}, 4, 0},
    {"round", {-2.5}, -2, 0},
    {"round", {-2.6}, -3, 0},
    {"round", {nan_}, nan_, 0},
    {"sin", {pi_ / 2}, 1, 0},
    {"sqrt", {2}, 1.4142135623730951, 0},
    {"sqrt", {-1}, nan_, 0},
    {"tan", {0}, 0, 0},
    {"min", {3}, 3, 0},
    {"min", {3, 1, 2}, 1, 0},
    {"min", {1, nan_}, nan_, 0},  // a NaN comparison replaces the running value
    {"min", {nan_, 1}, 1, 0},
    {"min", {1, nan_, 2}, 2, 0},
    {"max", {1, 5, 2, 4, 3}, 5, 0},
    {"max", {nan_, 1}, nan_, 0},  // and never does for MAX
    {"max", {1, nan_}, 1, 0},
    {"max", {1, nan_, 2}, 2, 0},
    {"sum", {1, 2, 3.5}, 6.5, 0},
    {"sum", {-4}, -4, 0},
    {"mean", {7}, 7, 0},
    {"mean", {1, 2}, 1.5, 0},
    {"mean", {1, 2, 6}, 3, 0},
    {"mod", {-7, 3}, -1, 0},
    {"mod", {7, -3}, 1, 0},
    {"mod", {7.5, 2}, 1.5, 0},
    {"mod", {1, 0}, nan_, 0},
    {"pi", {}, pi_, 0},
    {"switch", {1, 1}, 0, 0},
    {"switch", {2, 1}, 1, 0},
};

std::string describe(const value_case& c) {
    std::string s = std::string(c.name) + "(";
    for (size_t i = 0; i < c.args.size(); ++i) s += (i ? ", " : "") + std::to_string(c.args[i]);
    return s + ")";
}

}  // namespace

TEST(MathBuiltins, Values) {
    for (const value_case& c : value_cases) {
        SCOPED_TRACE(describe(c));
        const double v = eval_call(c.name, c.args);
        // NaN is unequal to itself and needs its own test. Infinite results must have a tolerance
        // of 0, because the difference of two equal infinities is NaN and would fail EXPECT_NEAR.
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(v)) << v;
        else if (c.tol == 0)
            EXPECT_EQ(v, c.expected);
        else
            EXPECT_NEAR(v, c.expected, c.tol);
    }
}

// The values of erf are held to 2e-7, but the reflections to four units in the last place, so an
// error at x has to reappear mirrored at -x.
TEST(MathBuiltins, SymmetriesOfTheErrorFunction) {
    for (double x : {0.1, 0.7, 1.3, 2.9, 6.0}) {
        SCOPED_TRACE(x);
        EXPECT_DOUBLE_EQ(eval_call("erfc", {-x}), 2 - eval_call("erfc", {x}));
        EXPECT_DOUBLE_EQ(eval_call("erf", {-x}), -eval_call("erf", {x}));
        EXPECT_NEAR(eval_call("erf", {x}), std::erf(x), 2e-7);
    }
}

namespace {

struct flag_case {
    const char* name;
    std::vector<double> args;
    int flags;  // exactly these of FPF_INVALID, FPF_OVERFLOW, FPF_DIVBYZERO
};

// The comparison is for equality, so a flag too many fails as well as a missing one. An ordinary
// less-than or greater-than on a quiet NaN raises the invalid flag under IEEE 754; the rows for
// min, max and switch with 0 therefore demand comparisons that stay quiet.
const std::vector<flag_case> flag_cases = {
    {"sqrt", {-1}, FPF_INVALID},
    {"sqrt", {4}, 0},
    {"logn", {0}, FPF_DIVBYZERO},
    {"log10", {-1}, FPF_INVALID},
    {"exp", {1000}, FPF_OVERFLOW},
    {"cosh", {1000}, FPF_OVERFLOW},
    {"arcsin", {2}, FPF_INVALID},
    {"arccosh", {0.5}, FPF_INVALID},
    {"arctanh", {1}, FPF_DIVBYZERO},
    {"gammaln", {0}, FPF_DIVBYZERO},
    {"mod", {1, 0}, FPF_INVALID},
    {"mod", {-7, 3}, 0},
    // Quiet NaNs pass through without raising anything of their own.
    {"min", {nan_, 1, nan_}, 0},
    {"max", {1, nan_}, 0},
    {"erf", {nan_}, 0},
    {"round", {nan_}, 0},
    {"abs", {nan_}, 0},
    {"switch", {nan_, 1}, 0},
};

}  // namespace

TEST(MathBuiltins, RaiseFloatingPointFlagsAtRunTime) {
    for (const flag_case& c : flag_cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<enode> n = call(c.name, c.args);
        // The node is built before the flags are cleared, so that what is read afterwards comes
        // from eval alone.
        fp_clear_status();
        n->eval();
        EXPECT_EQ(fp_read_status(), c.flags);
    }
    // Leaves no flags behind for tests that run later in the same thread.
    fp_clear_status();
}

TEST(MathBuiltins, RoundFollowsTheCurrentRoundingMode) {
    std::unique_ptr<enode> n = call("round", {2.5});
    ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
    const double up = n->eval();
    // The usual mode comes back before the first check, so a failed comparison cannot leave upward
    // rounding on for other tests. The same node then gives 3 upward and 2 to nearest, which shows
    // that the mode is read at each evaluation.
    std::fesetround(FE_TONEAREST);
    EXPECT_EQ(up, 3);
    EXPECT_EQ(n->eval(), 2);
}

// Each probe carries its position as an id, and the log must end up as those ids in rising order.
// An argument evaluated twice would add an entry, and one skipped would leave a gap. mod and
// switch take exactly two arguments, the others get four.
TEST(MathBuiltins, EvaluateArgumentsLeftToRightOnceEach) {
    for (const char* name : {"min", "max", "sum", "mean", "mod", "switch"}) {
        SCOPED_TRACE(name);
        const bool two = std::string(name) == "mod" || std::string(name) == "switch";
        std::vector<int> log;
        enode_list args;
        for (int i = 0; i < (two ? 2 : 4); ++i) args.emplace_back(new probe(i + 1.0, i, log));
        std::unique_ptr<enode> n(bftable().find(name)->create(args, 0, 1));
        n->eval();
        EXPECT_EQ(log, two ? std::vector<int>({0, 1}) : std::vector<int>({0, 1, 2, 3}));
    }
}

TEST(ArrayBuiltins, SumMeanAndStandardDeviation) {
    struct array_case {
        std::vector<double> values;
        double sum, mean, stddev;  // NaN: a NaN is expected
    };
    // The deviation divides by n - 1: for 1, 2, 3, 4 the squared distances from 2.5 add up to 5,
    // and the root of 5/3 is 1.29099. An empty array has the sum 0, but its mean is 0/0.
    const std::vector<array_case> cases = {
        {{1, 2, 3, 4}, 10, 2.5, 1.2909944487358056},
        {{2, 4, 4, 4, 5, 5, 7, 9}, 40, 5, 2.138089935299395},
        {{-3}, -3, -3, nan_},  // one element: 0/0
        {{}, 0, nan_, nan_},
    };
    for (const array_case& c : cases) {
        SCOPED_TRACE(c.values.size());
        double block[2];
        const PLUGIN_ARRAY a = {c.values.data(), int32_t(c.values.size()), 0};
        // The array functions receive a block of doubles, so the record of pointer and count is
        // copied into two cells bytewise rather than reached through a pointer of the wrong type.
        std::memcpy(block, &a, sizeof a);
        const auto check = [](double v, double expected) {
            if (std::isnan(expected))
                EXPECT_TRUE(std::isnan(v)) << v;
            else
                EXPECT_NEAR(v, expected, 1e-14);
        };
        check(array_sum(block), c.sum);
        check(array_mean(block), c.mean);
        check(array_stddev(block), c.stddev);
    }
}

TEST(PluginFunctions, ArgumentBlockCells) {
    // Scalars take one 8-byte cell, arrays two.
    EXPECT_EQ(plugin_arg_cell(0u, 3), 3);
    EXPECT_EQ(plugin_arg_cell(1u, 0), 0);
    EXPECT_EQ(plugin_arg_cell(1u, 1), 2);
    // The cell of an argument is its index plus the number of arrays before it. Mask 5 marks
    // arguments 0 and 2 as arrays, so argument 2 starts at 2 + 1 = 3 and argument 3 at 3 + 2 = 5.
    EXPECT_EQ(plugin_arg_cell(0x5u, 2), 3);
    EXPECT_EQ(plugin_arg_cell(0x5u, 3), 5);
    EXPECT_EQ(plugin_arg_cell(0xFFFFFFFFu, 32), 64);
    EXPECT_EQ(plugin_arg_cell(0xFFFFFFFFu, 40), 72);  // beyond bit 31 all are scalars
}

namespace {

double plugin_diff(double* args) { return args[0] - args[1]; }

// Reads the first and third cells, so a call needs at least three scalar arguments even though it
// is registered with a variable number.
double plugin_count(double* args) { return args[0] * 100 + args[2]; }

}  // namespace

TEST(PluginFunctions, AddedRecordsAreFoundBesideTheBuiltins) {
    PLUGIN_FUNC records[] = {
        {"TestDiff", plugin_diff, 2, 0},
        {"testvar", plugin_count, -1, 0},
        {nullptr, plugin_diff, 1, 0},      // skipped: no name
        {"testnofn", nullptr, 1, 0},       // skipped: no function
    };
    // A count of 0 must add nothing, even though the records are valid. This has to come before
    // the real addition, after which the name is found.
    model::bfunc_add(records, 0);
    EXPECT_EQ(bftable().find("testdiff"), nullptr);
    model::bfunc_add(records, 4);

    builtin* diff = bftable().find("TESTDIFF");
    ASSERT_NE(diff, nullptr);
    EXPECT_EQ(diff->name, "TestDiff");
    EXPECT_EQ(diff->minargs, 2);
    EXPECT_EQ(diff->maxargs, 2);
    EXPECT_EQ(eval_call("testdiff", {7, 2}), 5);

    builtin* var = bftable().find("TestVar");
    ASSERT_NE(var, nullptr);
    // A plug-in function with a variable number of arguments has -1 for both limits, unlike min or
    // sum, whose lower limit is 1.
    EXPECT_EQ(var->minargs, -1);
    EXPECT_EQ(var->maxargs, -1);
    // 3 * 100 + 4 = 304: the third argument arrives in the third cell, and the other two leave no
    // trace in the result.
    EXPECT_EQ(eval_call("testvar", {3, 9, 4, 1}), 304);

    EXPECT_EQ(bftable().find("testnofn"), nullptr);
    for (const entry& e : language_builtins) EXPECT_NE(bftable().find(upper(e.name)), nullptr) << e.name;
}

TEST(PluginFunctions, BuiltinWinsOverAPluginOfTheSameName) {
    PLUGIN_FUNC records[] = {{"SQRT", plugin_diff, 2, 0}};
    model::bfunc_add(records, 1);
    builtin* b = bftable().find("sqrt");
    ASSERT_NE(b, nullptr);
    // The name in lower case and the single argument tell the builtin from the added record, which
    // is spelt SQRT and takes two.
    EXPECT_EQ(b->name, "sqrt");
    EXPECT_EQ(b->maxargs, 1);
}

namespace {

// What the mixed plug-in function below was passed.
struct mixed_call {
    double a = 0, b = 0;
    // The -1 values cannot come from a proper call, so the checks for a count of 3 and a pad of 0
    // show that the call filled in both.
    PLUGIN_ARRAY x = {nullptr, -1, -1};
} last_mixed;

// f(a, x[*], b): a scalar, an array, a scalar (mask 2).
double plugin_mixed(double* args) {
    // The array occupies cells 1 and 2, which puts b in cell 3. The same arguments are read once
    // by fixed cell and once through the helpers with mask 2, so the two ways must agree. The sum
    // uses values[2], so the array needs three elements.
    last_mixed.a = args[0];
    std::memcpy(&last_mixed.x, args + 1, sizeof last_mixed.x);
    last_mixed.b = args[3];
    return plugin_scalar(args, 2u, 0) + plugin_array(args, 2u, 1)->values[2] + plugin_scalar(args, 2u, 2);
}

// The index is used unchecked, so the name must belong to a symbol of the model. The reference
// points into the model and must not outlive it.
enode& value_expr(model& m, const std::string& name) { return *m.symbols[size_t(m.find(name))].value_eq.at(0).expr; }

}  // namespace

TEST(PluginFunctions, ArrayArgumentsPassTheirValuesAndCount) {
    PLUGIN_FUNC records[] = {{"testmixed", plugin_mixed, 3, 2u}};
    model::bfunc_add(records, 1);
    std::unique_ptr<model> m = compile("x[1..3] = i\ny = testmixed(5, x[*], 7)\nz = arraysum(x[*])\nw = arraystddev(x[*])\n");
    symbol& x = m->symbols[size_t(m->find("x"))];
    // The model is compiled but not run, so the values are written straight into its storage. With
    // 1, 2, 6 the call gives 5 + 6 + 7 = 18, the sum is 9, and the deviation is the root of 14/2.
    // The pointer check further down shows that the function sees this storage itself, not a copy.
    double* values = m->array(x)->values;
    values[0] = 1;
    values[1] = 2;
    values[2] = 6;

    EXPECT_EQ(value_expr(*m, "y").eval(), 18);
    EXPECT_EQ(last_mixed.a, 5);
    EXPECT_EQ(last_mixed.b, 7);
    EXPECT_EQ(last_mixed.x.values, values);
    EXPECT_EQ(last_mixed.x.count, 3);
    EXPECT_EQ(last_mixed.x.pad, 0);
    EXPECT_EQ(value_expr(*m, "z").eval(), 9);
    EXPECT_NEAR(value_expr(*m, "w").eval(), 2.6457513110645907, 1e-15);
}

TEST(PluginFunctions, ArrayPositionsTakeOnlyWholeArrays) {
    PLUGIN_FUNC records[] = {{"testpair", plugin_diff, 2, 0u}};
    model::bfunc_add(records, 1);
    struct refusal {
        const char* text;
        const char* message;
        int start, length;
    };
    // Positions count from the start of the whole text. The line x[1..3] = i takes 12 characters
    // with its line break and "y = arraysum(" another 13, so the argument starts at 25.
    const std::vector<refusal> cases = {
        {"x[1..3] = i\ny = arraysum(x)", "x: array expression required", 25, 1},
        {"y = arraysum(2)", "array expression required", 13, 1},
        {"s = 1\ny = arraysum(s[*])", "s: cannot use scalar variable as an array", 19, 4},
        {"x[1..3] = i\ny = testpair(x[*], 1)", "x: array expression not permitted", 25, 4},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.text);
        const caught_error e = error_of([&] { compile(c.text); });
        EXPECT_EQ(e.message, c.message);
        EXPECT_TRUE(e.parse);
        EXPECT_EQ(e.start, c.start);
        EXPECT_EQ(e.length, c.length);
    }
}

// Items pass through in order while the storage is reclaimed behind them.
TEST(Fifo, KeepsOrderAcrossReclaims) {
    fifo<int> f;
    int in = 0, out = 0;
    for (; in < 5; ++in) f.push_back(in);
    // Five items stay queued while 2000 pass through, so the front keeps moving on through the
    // storage. At the end out is 2000 and the queue holds 2000 to 2004.
    for (int round = 0; round < 1000; ++round) {
        for (int k = 0; k < 2; ++k) f.push_back(in++);
        for (int k = 0; k < 2; ++k, f.pop_front()) ASSERT_EQ(f.front(), out++);
        ASSERT_EQ(f.size(), 5u);
    }
    EXPECT_EQ(std::vector<int>(f.begin(), f.end()), (std::vector<int>{out, out + 1, out + 2, out + 3, out + 4}));
    f.front() = -1;
    EXPECT_EQ(f[0], -1);
    f.clear();
    EXPECT_TRUE(f.empty());
}

// Plug-in functions added while other threads look names up: a builtin is
// always found, a name that is none never, and every added function is
// found once added.
TEST(BuiltinTableThreads, LookupsWhilePlugInFunctionsAreAdded) {
    static const char* const names[] = {"threadplug_a", "threadplug_b", "threadplug_c", "ThreadPlug_D",
                                        "tplug",        "tplug2",       "xthreadplug",  "threadplugx"};
    std::atomic<bool> adding{true};
    auto look_up = [&adding] {
        int wrong = 0;
        // At least 2000 rounds, and on until the additions are over, so that lookups overlap with
        // them however fast either side runs.
        for (int i = 0; i < 2000 || adding.load(); ++i) {
            if (!bftable().find("SQRT") || !bftable().find("Pulse")) ++wrong;
            if (bftable().find("threadplug_none")) ++wrong;
        }
        return wrong;
    };
    std::vector<std::future<int>> lookers;
    for (int t = 0; t < 3; ++t) lookers.push_back(std::async(std::launch::async, look_up));
    for (const char* name : names) {
        PLUGIN_FUNC record[] = {{name, plugin_diff, 2, 0}};
        model::bfunc_add(record, 1);
        // EXPECT and not ASSERT: leaving the test here would keep adding true, and the lookers
        // would go on without end.
        EXPECT_NE(bftable().find(upper(name)), nullptr) << name;
    }
    // Has to come before the waiting below, since the lookers stop only once they see it.
    adding = false;
    for (auto& f : lookers) {
        // Watchdog: a deadlock fails the test instead of hanging it.
        ASSERT_EQ(f.wait_for(std::chrono::seconds(60)), std::future_status::ready);
        // Each looker returns how many lookups went wrong, so the checks are made here in the main
        // thread.
        EXPECT_EQ(f.get(), 0);
    }
}
