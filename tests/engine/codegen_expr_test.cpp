// Compiled expressions against the interpreter: every operator and builtin,
// nested conditionals, the spill limit, NaN and infinite operands. Compiled
// and interpreted values are equal, bit for bit, except where compiled code
// is documented to differ.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "builtins/fnode_1arg.h"
#include "x86/codegen.h"
#include "codegen_expr_support.h"
#include "engine/dataset.h"
#include "engine/enode.h"
#include "engine/model.h"
#include "engine/numerics.h"
#include "engine/parser.h"
#include "engine/plugin_func.h"
#include "engine/precision.h"
#include "engine/symbol.h"
#include "engine/tokenizer.h"
#include "engine/xerr.h"
#include "tests/support/engine/engine_helpers.h"

namespace {

const double nan_value = std::numeric_limits<double>::quiet_NaN();
const double inf_value = std::numeric_limits<double>::infinity();

// The x87 tag word a probe saw when generated code called it.
uint16_t probe_tags;
int probe_calls;

double probe(double* args) {
    probe_tags = x87_tag_word();
    ++probe_calls;
    return args[0];
}

double sum_of_array(double* args) {
    const PLUGIN_ARRAY* a = plugin_array(args, 2u, 1);
    double s = args[0];
    for (int32_t i = 0; i < a->count; ++i) s += a->values[i];
    return s + plugin_scalar(args, 2u, 2);
}

void add_test_functions() {
    static bool added = false;
    if (added) return;
    added = true;
    static PLUGIN_FUNC records[] = {{"cgprobe", probe, 1, 0u}, {"cgarraysum", sum_of_array, 3, 2u}};
    model::bfunc_add(records, 2);
}

// A vector dataset y = 10 x on x = 0, 1, 2, and a matrix with rows for x = 1,
// 2 and columns for y = 10, 20.
class line : public XYDataset {
public:
    int count() const override { return 3; }
    double x(int i) const override { return i; }
    double y(int i) const override { return 10.0 * i; }
};

class grid : public XYZDataset {
public:
    int rows() const override { return 3; }
    int cols() const override { return 3; }
    double value(int r, int c) const override {
        static const double v[3][3] = {{0, 10, 20}, {1, 5, 6}, {2, 7, 9}};
        return v[r][c];
    }
};

class data_client : public ModelClient {
public:
    RCPtr<XYDataset> get_vector(const std::string& name) override {
        ++fetches;
        if (name != "#line") throw xerr(name + ": no such dataset");
        return RCPtr<XYDataset>(new line);
    }
    RCPtr<XYZDataset> get_matrix(const std::string& name) override {
        ++fetches;
        if (name != "#grid") throw xerr(name + ": no such dataset");
        return RCPtr<XYZDataset>(new grid);
    }
    int fetches = 0;
};

const char* const model_text =
    "a = 2.5\n b = -1.25\n c = 3\n z = 0\n w = 0.75\n big = 1e300\n wide = 1e19\n"
    "qnan = 0\n pinf = 0\n ninf = 0\n v = TIME * 2\n d/dt(r) = 1\n INIT r = 4\n"
    "x[1..3] = i * 1.5\n m[1..2, 1..3] = i * 10 + j\n INIT q[1..3] = 0\n d/dt(q[1..3]) = i\n";

// A model whose symbols the expressions read, initialised by the
// interpreter, with NaN and the infinities set by hand.
class CodegenExpr : public ::testing::Test {
protected:
    void SetUp() override {
        add_test_functions();
        m = compile(model_text, client);
        m->nstates = m->interp_init();
        set("qnan", nan_value);
        set("pinf", inf_value);
        set("ninf", -inf_value);
    }

    void set(const std::string& name, double v) { m->scalar(m->symbols[m->find(name)])->value = v; }
    scalar_record& rec(const std::string& name) { return *m->scalar(m->symbols[m->find(name)]); }

    // Parsed and bound to the model; its stateful nodes reset for one element.
    std::unique_ptr<enode> parse(const std::string& text, int dims = 0, bool reset = true) {
        std::istringstream in(text);
        tokenizer tk(in);
        parser p(tk);
        p.dims = dims;
        std::unique_ptr<enode> e = p.parse_expr();
        EXPECT_EQ(tk[0].kind, T_EOF) << text;
        stateful.clear();
        symbol_list deps;
        e->resolve(m.get(), &deps, &stateful, nullptr);
        if (reset)
            for (fpnode* n : stateful) n->reset(1);
        return e;
    }

    struct both {
        run_result compiled;
        double interpreted;
        int interpreted_flags;
    };

    both evaluate(const std::string& text, int dims = 0) {
        std::unique_ptr<enode> e = parse(text, dims);
        std::unique_ptr<codebuf> code = compile_expression(*e, m->trial != 0);
        both r;
        r.compiled = run_routine(*code, m->data);
        fp_clear_status();
        r.interpreted = e->eval();
        r.interpreted_flags = fp_read_status();
        return r;
    }

    data_client client;
    std::unique_ptr<model> m;
    stateful_list stateful;
};

bool same(double x, double y) {
    if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && std::isnan(y);
    return x == y && std::signbit(x) == std::signbit(y);
}

enum check { EXACT, VALUE_ONLY };

struct expr_case {
    const char* text;
    check how;  // VALUE_ONLY: compiled code raises flags the interpreter does not
};

// Right-nested sum of n products of symbols with `inner` innermost: n values
// are live at its deepest point.
std::string nested_products(int n, const std::string& inner = "") {
    std::string s, close_parens;
    for (int k = 0; k < n; ++k) {
        if (k > 0) {
            s += " + (";
            close_parens += ")";
        }
        s += k % 2 ? "c*b" : "a*w";
    }
    if (!inner.empty()) s += " + (" + inner + ")";
    return s + close_parens;
}

TEST_F(CodegenExpr, AgreesWithTheInterpreter) {
    const std::vector<expr_case> cases = {
        // Arithmetic, folding, mixed memory and register operands.
        {"a + b", EXACT}, {"a - b", EXACT}, {"a * b", EXACT}, {"a / b", EXACT}, {"-a", EXACT},
        {"-(a - a)", EXACT}, {"2 * 3 + a", EXACT}, {"1 - a", EXACT}, {"2 / a", EXACT},
        {"a + b * c - a / c", EXACT}, {"(a + 1) * (b - 2) / (c + 3)", EXACT},
        {"a - (b - (c - (a - b)))", EXACT}, {"(a * b) / (c * w) - (a - w) * (b + c)", EXACT},
        {"1 / 3 + 2 / 3", EXACT}, {"big * 10", EXACT}, {"pinf - pinf", EXACT}, {"qnan + 1", EXACT},
        {"-qnan", EXACT}, {"ninf * z", EXACT}, {"a ^ 2", EXACT}, {"a ^ b", EXACT}, {"2 ^ 0.5", EXACT},
        {"b ^ 0.5", EXACT}, {"z ^ (-1)", EXACT}, {"2 ^ 3 ^ 2", EXACT}, {"-2 ^ 2", EXACT},
        // Relations and logic; NaN with = and <>.
        {"a < b", EXACT}, {"a <= b", EXACT}, {"a > b", EXACT}, {"a >= b", EXACT}, {"a = b", EXACT},
        {"a <> b", EXACT}, {"a <= a", EXACT}, {"a >= a", EXACT}, {"a = a", EXACT}, {"a <> a", EXACT},
        {"qnan = a", EXACT}, {"qnan <> a", EXACT}, {"qnan = qnan", EXACT}, {"1 < 2", EXACT},
        {"a AND b", EXACT}, {"z AND a", EXACT}, {"a OR z", EXACT}, {"z OR z", EXACT}, {"NOT a", EXACT},
        {"NOT z", EXACT}, {"NOT qnan", EXACT}, {"qnan AND a", EXACT}, {"qnan OR z", EXACT},
        {"NOT (a > b) AND (c > w OR z)", EXACT}, {"SWITCH(a, b)", EXACT}, {"SWITCH(a, a)", EXACT},
        // Both operands of AND and OR are evaluated: the skipped one's flags.
        {"z AND LOGN(z)", VALUE_ONLY}, {"a OR SQRT(b)", VALUE_ONLY},
        // Conditionals; a NaN condition takes the ELSE branch, raising no flag.
        {"IF a > b THEN a ELSE b", EXACT}, {"IF z THEN a ELSE b", EXACT}, {"IF 0 THEN a ELSE b", EXACT},
        {"IF 1 THEN a ELSE b", EXACT}, {"IF qnan THEN a ELSE b", EXACT},
        {"IF a THEN (IF b THEN 1 ELSE 2) ELSE (IF c THEN 3 ELSE 4)", EXACT},
        {"IF a < b THEN IF c THEN a ELSE b ELSE IF z THEN 1 ELSE a * b", EXACT},
        {"1 + (IF a > 0 THEN a * b + c ELSE 0) * 2", EXACT},
        {"a * b + (c * w + (IF c > a THEN SQRT(c) * EXP(w) ELSE LOGN(a)))", EXACT},
        {"IF w THEN c ELSE 2 + 3", EXACT}, {"IF z THEN c ELSE 2 + 3", EXACT},
        // MIN, MAX, SUM, MEAN, MOD, PI with distinct ordered operands.
        {"MIN(a, b, c)", EXACT}, {"MAX(a, b, c)", EXACT}, {"MIN(a)", EXACT}, {"MAX(a * b, c, b)", EXACT},
        {"MIN(a, b * c, a + b)", EXACT}, {"MAX(1, 2, 3)", EXACT}, {"MIN(3, a)", EXACT},
        {"MAX(c - a, w)", EXACT}, {"MIN(b * c, a * w)", EXACT}, {"MAX(b * c, a * w)", EXACT},
        {"SUM(a, b, c)", EXACT}, {"SUM(1, 2, a)", EXACT}, {"MEAN(a, b)", EXACT}, {"MEAN(a)", EXACT},
        {"MEAN(a, b, c, w)", EXACT}, {"MOD(a, c)", EXACT}, {"MOD(-7, 3)", EXACT}, {"MOD(b, w)", EXACT},
        {"MOD(a, z)", EXACT}, {"PI * a", EXACT}, {"PI", EXACT},
        // Functions compiled as calls.
        {"ERF(w)", EXACT}, {"ERFC(b)", EXACT}, {"GAMMALN(a)", EXACT}, {"ARCSIN(w)", EXACT},
        {"ARCCOS(w)", EXACT}, {"SINH(a)", EXACT}, {"COSH(b)", EXACT}, {"TANH(w)", EXACT},
        {"ARCSINH(b)", EXACT}, {"ARCCOSH(c)", EXACT}, {"ARCTANH(w)", EXACT}, {"ARCSIN(c)", EXACT},
        {"ARCCOSH(w)", EXACT}, {"ARCTANH(1)", EXACT}, {"ERF(0.5) + GAMMALN(4)", EXACT},
        // Inline emitters that are exact.
        {"ABS(b)", EXACT}, {"ABS(a * b)", EXACT}, {"ROUND(a)", EXACT}, {"ROUND(c + 0.5)", EXACT},
        {"ROUND(b - 1.25)", EXACT}, {"ROUND(-2.5)", EXACT}, {"ROUND(qnan)", EXACT}, {"INT(b)", EXACT},
        {"INT(a)", EXACT}, {"INT(-1.5)", EXACT}, {"INT(b) + ROUND(w * 2)", EXACT}, {"INT(ninf)", EXACT},
        {"SQRT(a)", EXACT}, {"SQRT(a * c)", EXACT}, {"SQRT(4)", EXACT}, {"SQRT(b)", EXACT},
        {"EXP(pinf)", EXACT}, {"EXP(ninf)", EXACT}, {"EXP(qnan)", EXACT}, {"EXP(z)", EXACT},
        {"EXP(big)", EXACT}, {"EXP(-big)", EXACT}, {"EXP(pinf * a)", EXACT}, {"EXP(-pinf * a)", EXACT},
        {"LOGN(z)", EXACT}, {"LOGN(b)", EXACT}, {"LOG10(z)", EXACT}, {"LOGN(pinf)", EXACT},
        {"LOG10(1000)", EXACT}, {"SIN(pinf)", EXACT}, {"COS(qnan)", EXACT}, {"TAN(ninf)", EXACT},
        {"ARCTAN(pinf)", EXACT}, {"SIN(z)", EXACT}, {"COS(z)", EXACT},
        // The transcendentals call the interpreter's library routines.
        {"SIN(wide)", EXACT}, {"COS(wide)", EXACT}, {"TAN(wide)", EXACT}, {"SIN(-wide * 1000)", EXACT},
        {"TAN(big)", EXACT}, {"COS(-big)", EXACT},
        {"EXP(a)", EXACT}, {"EXP(b)", EXACT}, {"EXP(w * c)", EXACT}, {"EXP(-c)", EXACT},
        {"LOGN(a)", EXACT}, {"LOGN(a * c)", EXACT}, {"LOG10(a)", EXACT}, {"LOG10(w)", EXACT},
        {"SIN(a)", EXACT}, {"SIN(b * c)", EXACT}, {"COS(a)", EXACT}, {"COS(w)", EXACT}, {"TAN(w)", EXACT},
        {"TAN(b)", EXACT}, {"ARCTAN(a)", EXACT}, {"ARCTAN(b * w)", EXACT},
        {"SIN(a) * SIN(a) + COS(a) * COS(a)", EXACT},
        // Array elements: nearest index, NaN (and invalid) outside the array.
        {"x[2]", EXACT}, {"x[c - 1]", EXACT}, {"x[a]", EXACT}, {"x[a + 1]", EXACT}, {"x[0]", EXACT},
        {"x[4]", EXACT}, {"x[qnan]", EXACT}, {"x[wide]", EXACT}, {"x[-wide]", EXACT}, {"x[SQRT(c)]", EXACT},
        {"x[1] + x[2] * x[3]", EXACT}, {"x[x[1] + 0.5]", EXACT}, {"m[2, 3] - m[1, 1]", EXACT},
        {"m[c - 1, a]", EXACT}, {"m[x[1], m[1, 1] / 5]", EXACT}, {"m[3, 1]", EXACT}, {"m[1, 4]", EXACT},
        {"m[0, 2]", EXACT}, {"a * b + (c * w + (a * c + x[c] * m[2, 2]))", EXACT},
        // Lookups.
        {"GRAPH(a) (0, 0) (1, 10) (2, 20) (3, 5)", EXACT}, {"GRAPH(b) (0, 0) (1, 10)", EXACT},
        {"GRAPH(qnan) (0, 7) (1, 10)", EXACT}, {"GRAPH(c * 10) (0, 0) (1, 10)", EXACT},
        {"#line(a / 2)", EXACT}, {"#line(pinf)", EXACT}, {"#grid(1.5, 15)", EXACT}, {"#grid(a - 1, 12)", EXACT},
        // Plug-in functions; whole arrays; the probe sees an empty x87 stack.
        {"cgprobe(a * b + cgprobe(c))", EXACT}, {"cgarraysum(a, x[*], b)", EXACT},
        {"ARRAYSUM(x[*]) + ARRAYMEAN(x[*]) * ARRAYSTDDEV(x[*])", EXACT},
        // Many live values around calls, conditionals and the inline fallbacks.
        {"a * b + (c * w + (a * c + (b * w + (a + cgprobe(a * b + c)))))", EXACT},
    };
    for (const expr_case& c : cases) {
        SCOPED_TRACE(c.text);
        const both r = evaluate(c.text);
        EXPECT_EQ(r.compiled.tags, 0xFFFF) << "x87 stack left unbalanced";
        EXPECT_TRUE(same(r.compiled.value, r.interpreted)) << r.compiled.value << " vs " << r.interpreted;
        if (c.how != VALUE_ONLY) {
            EXPECT_EQ(r.compiled.flags, r.interpreted_flags);
        }
    }
}

// Deep expressions with the inline emitters' extra registers, the library
// routines and calls while every register holds a live value.
TEST_F(CodegenExpr, AgreesUnderRegisterPressure) {
    const char* inner[] = {"SIN(wide)", "COS(wide)", "TAN(wide)", "TAN(w)", "EXP(ninf)", "EXP(pinf)",
                           "EXP(w)", "LOGN(a)", "LOG10(c)", "ARCTAN(b)", "INT(b)", "ABS(b)",
                           "MIN(a * b, c)", "MAX(a * b, c * w)", "IF a THEN b * c ELSE w",
                           "cgprobe(a)", "ERF(w)", "a ^ c", "SQRT(c)", "ROUND(a)"};
    for (int n : {6, 7, 8, 9, 10}) {
        for (const char* in : inner) {
            const std::string text = nested_products(n, in);
            SCOPED_TRACE(text);
            probe_tags = 0;
            const both r = evaluate(text);
            EXPECT_EQ(r.compiled.tags, 0xFFFF);
            EXPECT_TRUE(same(r.compiled.value, r.interpreted)) << r.compiled.value << " vs " << r.interpreted;
            if (std::string(in) == "cgprobe(a)") {
                EXPECT_EQ(probe_tags, 0xFFFF) << "x87 not empty at a call";
            }
        }
    }
}

// SIN, COS, TAN, EXP, LOGN, LOG10 and ARCTAN call the library routines the
// interpreter calls: the same bits and flags over wide argument ranges, and
// no more registers than an inline emitter, so that deep expressions still
// compile.
TEST_F(CodegenExpr, TranscendentalsAgreeBitForBit) {
    std::vector<double> args = {0.0, -0.0, inf_value, -inf_value, nan_value, 1e22, -1e22, 9.3e18, 1e300,
                                -1e300, 4.9e-324, 2.2250738585072014e-308, 0.5, 1.0, -1.0, 709.78, -745.2};
    for (int k = -10000; k <= 10000; k += 7) args.push_back(k + 0.123456789);      // [-1e4, 1e4]
    for (int k = -7000; k <= 7000; k += 3) args.push_back(k / 10.0 + 0.0314159);   // [-700, 700]
    for (int e = -300; e <= 300; e += 3) {                                         // every magnitude
        args.push_back(std::pow(10.0, e) * 1.7);
        args.push_back(-std::pow(10.0, e) * 2.9);
    }
    for (const char* f : {"SIN", "COS", "TAN", "EXP", "LOGN", "LOG10", "ARCTAN"}) {
        SCOPED_TRACE(f);
        std::unique_ptr<enode> e = parse(std::string(f) + "(a)");
        std::unique_ptr<codebuf> code = compile_expression(*e);
        int differences = 0;
        for (double x : args) {
            set("a", x);
            const run_result compiled = run_routine(*code, m->data);
            fp_clear_status();
            const double interpreted = e->eval();
            const int flags = fp_read_status();
            if (same(compiled.value, interpreted) && compiled.flags == flags && compiled.tags == 0xFFFF) continue;
            if (++differences <= 5)
                ADD_FAILURE() << f << "(" << x << "): compiled " << compiled.value << " flags " << compiled.flags
                              << ", interpreted " << interpreted << " flags " << flags;
        }
        EXPECT_EQ(differences, 0);
    }
    set("a", 2.5);
    const both r = evaluate("IF EXP(a) = 12.182493960703473 THEN 1 ELSE 0");
    EXPECT_EQ(r.interpreted, 1);
    EXPECT_EQ(r.compiled.value, 1);
    for (const char* inner : {"SIN(a)", "EXP(b)", "ARCTAN(c)"}) {
        const std::string text = nested_products(17, inner);
        SCOPED_TRACE(text);
        const both deep = evaluate(text);
        EXPECT_EQ(deep.compiled.tags, 0xFFFF);
        EXPECT_TRUE(same(deep.compiled.value, deep.interpreted));
    }
}

TEST_F(CodegenExpr, CallsSeeAnEmptyX87Stack) {
    probe_calls = 0;
    probe_tags = 0;
    const both r = evaluate(nested_products(9, "cgprobe(a * b + cgprobe(c))"));
    EXPECT_EQ(probe_calls, 4);  // two compiled, two interpreted
    EXPECT_EQ(probe_tags, 0xFFFF);
    EXPECT_TRUE(same(r.compiled.value, r.interpreted));
}

// Where compiled code is documented to give other values than the
// interpreter: NaN operands of the four ordering comparisons, MIN and MAX of
// equal or unordered operands by where they lie, a zero denominator (whose
// flag differs too in the single-precision build).
TEST_F(CodegenExpr, DocumentedDifferences) {
    struct diff_case {
        const char* text;
        double compiled;
    };
    const std::vector<diff_case> cases = {
        {"qnan < a", 1}, {"qnan <= a", 1}, {"qnan > a", 0}, {"qnan >= a", 0},
        {"a < qnan", 1}, {"a <= qnan", 1}, {"a > qnan", 0}, {"a >= qnan", 0},
        // Memory operands against a register: MIN keeps the register, MAX takes memory.
        {"MIN(a * 1, qnan)", 2.5}, {"MAX(a * 1, qnan)", nan_value},
        {"MIN(qnan, a * 1)", 2.5}, {"MAX(qnan, a * 1)", nan_value},
        {"MIN(1, 0/0 * 0)", nan_value}, {"MAX(1, 0/0 * 0)", 1},  // 0/0 is not folded: it raises invalid
        // Two memory operands: the first is loaded, the second stays in memory.
        {"MIN(qnan, a)", nan_value}, {"MAX(qnan, a)", 2.5}, {"MIN(a, qnan)", 2.5}, {"MAX(a, qnan)", nan_value},
        // Both in registers: MIN gives the second, MAX the first.
        {"MIN(a * 1, qnan * 1)", nan_value}, {"MAX(a * 1, qnan * 1)", 2.5},
        {"MIN(z * 1, -z * 1)", -0.0}, {"MAX(z * 1, -z * 1)", 0.0},
        // Equal constants, folded: the second.
        {"MIN(0, -0)", -0.0}, {"MAX(0, -0)", -0.0}, {"MIN(-0, 0)", 0.0},
        {"a / z", inf_value}, {"-a / z", -inf_value},
    };
    for (const diff_case& c : cases) {
        SCOPED_TRACE(c.text);
        const both r = evaluate(c.text);
        EXPECT_EQ(r.compiled.tags, 0xFFFF);
        EXPECT_TRUE(same(r.compiled.value, c.compiled)) << r.compiled.value;
        // Only the values differ: the comparisons are unordered ones, so a
        // NaN raises no flag in either mode.
        if (std::string(c.text).find('/') == std::string::npos) {
            EXPECT_EQ(r.compiled.flags, r.interpreted_flags);
        }
    }
    // The interpreter's own values for contrast.
    EXPECT_EQ(evaluate("qnan < a").interpreted, 0);
    EXPECT_EQ(evaluate("qnan >= a").interpreted, 1);
    EXPECT_TRUE(std::isnan(evaluate("MIN(a, qnan)").interpreted));
#if ENGINE_DOUBLE_BUILD
    EXPECT_EQ(evaluate("a / z").interpreted, inf_value);
#else
    EXPECT_EQ(evaluate("a / z").interpreted, 2.5e13);
#endif
}

// The builtins of the inline kind compile inline: the table gives each node
// its emitter.
TEST_F(CodegenExpr, InlineBuiltinsCarryTheirEmitters) {
    const struct {
        const char* name;
        inline_emitter emitter;
    } expected[] = {{"abs", &codegen::abs},     {"arctan", &codegen::arctan}, {"cos", &codegen::cos},
                    {"exp", &codegen::exp},     {"int", &codegen::floor},     {"log10", &codegen::log10},
                    {"logn", &codegen::ln},     {"round", &codegen::round},   {"sin", &codegen::sin},
                    {"sqrt", &codegen::sqrt},   {"tan", &codegen::tan}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        std::unique_ptr<enode> n = parse(std::string(e.name) + "(a)");
        const fnode_inline1* f = dynamic_cast<const fnode_inline1*>(n.get());
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->emitter == e.emitter);
    }
}

// Folding never hides a flag: an operation that raises one is compiled.
TEST_F(CodegenExpr, FoldingKeepsTheRunsFlags) {
    struct fold_case {
        const char* text;
        int flags;
    };
    const std::vector<fold_case> cases = {
        {"SQRT(-1)", FPF_INVALID}, {"LOGN(0)", FPF_DIVBYZERO}, {"EXP(1000)", FPF_OVERFLOW},
        {"1e300 * 1e300", FPF_OVERFLOW}, {"INF - INF", FPF_INVALID}, {"MOD(1, 0)", FPF_INVALID},
        {"0 ^ (-1)", FPF_DIVBYZERO}, {"ARCSIN(2)", FPF_INVALID}, {"SQRT(4) + 2 * 3", 0},
    };
    for (const fold_case& c : cases) {
        SCOPED_TRACE(c.text);
        fp_clear_status();
        const both r = evaluate(c.text);
        EXPECT_EQ(r.compiled.flags, c.flags);
        EXPECT_TRUE(same(r.compiled.value, r.interpreted));
    }
    // Nothing leaks into the compiling thread's own flags.
    fp_clear_status();
    std::unique_ptr<enode> e = parse("SQRT(-1) + 1e300 * 1e300");
    compile_expression(*e);
    EXPECT_EQ(fp_read_status(), 0);
}

// Constant subexpressions leave no code behind: the pool holds the folded value.
TEST_F(CodegenExpr, FoldsConstants) {
    struct folded {
        const char* text;
        size_t constants;  // pool entries
    };
    const std::vector<folded> cases = {
        {"2 * 3 + a", 1}, {"SQRT(4)", 1}, {"IF 0 THEN a ELSE 2 + 3", 1}, {"ROUND(2.5) + ERF(1)", 1},
        {"MAX(1, 2, 3) * MIN(4, 5)", 1}, {"NOT 0 + (1 < 2) + 2 ^ 10", 1}, {"-(1 + 2) * PI", 1},
    };
    for (const folded& c : cases) {
        SCOPED_TRACE(c.text);
        std::unique_ptr<enode> e = parse(c.text);
        codegen cg;
        cg.reset();
        e->gencode(cg);
        cg.force_top();
        EXPECT_EQ(cg.consts.size(), c.constants);
    }
}

// The spill limit: a right-nested sum of n products holds n values at its
// deepest point; 8 registers and 10 spill slots take 18.
TEST_F(CodegenExpr, ExpressionTooComplexAtTheSpillLimit) {
    // A spill: fdecstp, then fstp qword into the slot (a register parked
    // around a product's scaling goes to fstp tbyte instead).
    auto fdecstp_count = [](const codebuf& code) {
        int n = 0;
        const uint8_t* b = code.bytes();
        for (size_t k = 0; k + 2 < code.code_size(); ++k) n += b[k] == 0xD9 && b[k + 1] == 0xF6 && b[k + 2] == 0xDD;
        return n;
    };
    for (int n : {8, 9, 12, 18}) {
        SCOPED_TRACE(n);
        std::unique_ptr<enode> e = parse(nested_products(n));
        std::unique_ptr<codebuf> code = compile_expression(*e);
        EXPECT_EQ(fdecstp_count(*code), std::max(0, n - 8));
        const run_result r = run_routine(*code, m->data);
        EXPECT_EQ(r.tags, 0xFFFF);
        EXPECT_TRUE(same(r.value, e->eval()));
    }
    for (const std::string& text :
         {nested_products(19), nested_products(25), nested_products(11, "ERF(a)"),
          nested_products(11, "IF a THEN b ELSE c"), nested_products(11, "cgprobe(a)")}) {
        SCOPED_TRACE(text);
        std::unique_ptr<enode> e = parse(text);
        EXPECT_EQ(error_of([&] { compile_expression(*e); }).message, "expression too complex");
    }
    // Ten live values at a call or a branch still compile.
    for (const std::string& text : {nested_products(10, "ERF(a)"), nested_products(10, "IF a THEN b ELSE c")}) {
        SCOPED_TRACE(text);
        const both r = evaluate(text);
        EXPECT_TRUE(same(r.compiled.value, r.interpreted));
    }
}

TEST_F(CodegenExpr, SymbolLoadsReadTrialValuesInTheTrialRoutine) {
    rec("v").next = 123.5;
    rec("TIME").next = 0.25;
    m->trial = 1;
    const both r = evaluate("v + a * TIME");
    m->trial = 0;
    EXPECT_EQ(r.compiled.value, 123.5 + 2.5 * 0.25);  // a is constant: its value
    EXPECT_EQ(r.interpreted, r.compiled.value);
    EXPECT_EQ(evaluate("v + a * TIME").compiled.value, rec("v").value + 2.5 * rec("TIME").value);
}

TEST_F(CodegenExpr, LoopIndexes) {
    m->header()->index[0] = 3;
    m->header()->index[1] = -2;
    m->header()->index[2] = 7;
    for (const char* text : {"i * 2 + j", "k - i / j", "ABS(j) + i * k"}) {
        SCOPED_TRACE(text);
        const both r = evaluate(text, 3);
        EXPECT_TRUE(same(r.compiled.value, r.interpreted));
    }
}

TEST_F(CodegenExpr, TimeBuiltins) {
    m->header()->nominal = 0.1;
    m->header()->step = 0.05;
    const std::vector<double> times = {-1, 0, 0.05, 0.1, 0.15, 1.999, 2, 2.5, 3, 3.05, 7.1, nan_value};
    for (double t : times) {
        rec("TIME").value = t;
        for (const char* text : {"STEP(5, 2)", "STEP(a, c - 1)", "SQUAREPULSE(2, 1)", "SQUAREPULSE(w, a)",
                                 "PULSE(1, 0, 1)", "PULSE(a, 0.05, 3)", "PULSE(1, 0, 0)", "STEPSIZE * a"}) {
            SCOPED_TRACE(std::string(text) + " at " + std::to_string(t));
            const both r = evaluate(text);
            EXPECT_EQ(r.compiled.tags, 0xFFFF);
            EXPECT_TRUE(same(r.compiled.value, r.interpreted)) << r.compiled.value << " vs " << r.interpreted;
        }
    }
}

TEST_F(CodegenExpr, NetflowReadsTheFlowVector) {
    m->header()->flows = nullptr;
    both r = evaluate("NETFLOW(r) + 1");
    EXPECT_EQ(r.compiled.value, 1);
    EXPECT_EQ(r.interpreted, 1);
    std::vector<double> flows(m->nstates, 0.0);
    flows[rec("r").state / 8] = 3;
    m->header()->flows = flows.data();
    m->header()->step = 0.5;
    r = evaluate("NETFLOW(r) + 1");
    EXPECT_EQ(r.compiled.value, 2.5);
    EXPECT_EQ(r.interpreted, 2.5);
    flows.assign(m->nstates, 0.0);
    for (int k = 0; k < 3; ++k) flows[m->array(m->symbols[m->find("q")])->state / 8 + k] = 10.0 + k;
    m->header()->flows = flows.data();
    for (const char* text : {"NETFLOW(q[1])", "NETFLOW(q[c])", "NETFLOW(q[a])", "NETFLOW(q[4])", "NETFLOW(q[0])"}) {
        SCOPED_TRACE(text);
        r = evaluate(text);
        EXPECT_TRUE(same(r.compiled.value, r.interpreted)) << r.compiled.value << " vs " << r.interpreted;
        EXPECT_EQ(r.compiled.flags, r.interpreted_flags);
    }
    EXPECT_EQ(evaluate("NETFLOW(q[2])").compiled.value, 5.5);
    m->header()->flows = nullptr;
    EXPECT_EQ(evaluate("NETFLOW(q[2])").compiled.value, 0);
}

// The operations the model routines use around expressions: stores to every
// kind of destination, copies that leave the x87 stack alone, integers.
TEST(CodegenOperands, StoresLoadsAndCopies) {
    struct block {
        double d[8];
        int32_t n;
    } b = {{1.5, 2.25, 4, 0, 0, 0, 0, 0}, -7};
    auto routine = [&](const std::function<void(codegen&)>& body) {
        std::unique_ptr<codebuf> code = compile_routine(body);
        return run_routine(*code, reinterpret_cast<char*>(&b));
    };
    using namespace x86;
    run_result r = routine([&](codegen& cg) {
        cg.emit(insn::opr(0xB8, rcx).imm32(16));
        cg.push_indexed(rbp, rcx);  // d[2]
        cg.push_based(rbp, 8);      // d[1]
        cg.add();
        cg.emit(insn::opr(0xB8, rdx).imm32(3));
        cg.store_indexed(rbp, rdx, 8);  // d[3] = d[2] + d[1]
        cg.push_absolute(&b.d[0]);
        cg.store_abs(&b.d[4]);  // copied through an integer register
        cg.load_int(rbp, int32_t(offsetof(block, n)));
        cg.push_const(0.5);
        cg.mul();
        cg.store_based(rbp, 40);  // d[5] = n / 2
        cg.push_nan();
        cg.store_based(rbp, 48);  // the pattern itself, not loaded
        cg.push_const(3.0);
        cg.store_based(r12, 0);
    });
    EXPECT_EQ(r.tags, 0xFFFF);
    EXPECT_EQ(r.flags, 0);
    EXPECT_EQ(r.value, 3.0);
    EXPECT_EQ(b.d[3], 6.25);
    EXPECT_EQ(b.d[4], 1.5);
    EXPECT_EQ(b.d[5], -3.5);
    uint64_t bits;
    std::memcpy(&bits, &b.d[6], 8);
    EXPECT_EQ(bits, 0x7FF0000020000000u);
    // Loading the signalling NaN raises invalid and gives the interpreter's
    // quiet NaN, bit for bit.
    r = routine([&](codegen& cg) {
        cg.push_nan();
        cg.to_register();
        cg.store_based(r12, 0);
    });
    EXPECT_TRUE(std::isnan(r.value));
    EXPECT_EQ(r.flags, FPF_INVALID);
    {
        const fp_env_guard flags_kept;
        const double interpreted = NaN();
        EXPECT_EQ(std::memcmp(&r.value, &interpreted, 8), 0);
    }
    // Copies of entries in registers, spill slots and memory; dropped again.
    r = routine([&](codegen& cg) {
        for (int k = 0; k < 12; ++k) {
            cg.push_const(double(k));
            cg.to_register();
        }
        cg.push_based(rbp, 0);
        cg.dup(1);   // 11, in a register
        cg.dup(12);  // 1, spilled
        cg.dup(2);   // d[0], in memory
        cg.add();
        cg.add();   // 11 + 1 + 1.5
        cg.dup(3);  // 10
        cg.mul();
        cg.store_based(r12, 0);
        for (int k = 0; k < 13; ++k) cg.drop();
    });
    EXPECT_EQ(r.tags, 0xFFFF);
    EXPECT_EQ(r.value, 135);
    // The copy of the deepest of eight registers, which freeing a register spills.
    r = routine([&](codegen& cg) {
        for (int k = 1; k <= 8; ++k) {
            cg.push_const(double(k));
            cg.to_register();
        }
        cg.dup(7);
        cg.add();
        cg.store_based(r12, 0);
        for (int k = 0; k < 7; ++k) cg.drop();
    });
    EXPECT_EQ(r.tags, 0xFFFF);
    EXPECT_EQ(r.value, 9);
}

// The LIMIT clamp as the routines compile it: the limits stay on the operand
// stack, a copy of each is taken for MAX (lower) and MIN (upper). A NaN
// value is resolved by the rule for unordered operands.
TEST_F(CodegenExpr, ClampWithLimitsOnTheOperandStack) {
    struct clamp_case {
        const char* value;
        const char* lower;  // "" for none
        const char* upper;
        double expected;
    };
    const std::vector<clamp_case> cases = {
        {"a", "0", "10", 2.5}, {"a * c", "0", "5", 5}, {"b", "0", "10", 0}, {"b", "z", "", 0},
        {"a * b", "w", "c", 0.75}, {"a * c", "w * 1", "c * 1", 3}, {"a * w", "w * 1", "c * 1", 1.875},
        // NaN values: constant or symbol limits are memory operands.
        {"qnan * 1", "0", "10", 0}, {"qnan * 1", "", "10", nan_value}, {"qnan", "0", "", 0},
        {"qnan * 1", "w", "c", 0.75},
        // Limits in registers: MAX keeps the value, MIN takes the limit's copy.
        {"qnan * 1", "w * 1", "c * 1", 3}, {"qnan * 1", "w * 1", "", nan_value},
    };
    for (const clamp_case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " in [" + c.lower + ", " + c.upper + "]");
        const bool lower = *c.lower, upper = *c.upper;
        std::unique_ptr<enode> lo = lower ? parse(c.lower) : nullptr, up = upper ? parse(c.upper) : nullptr;
        std::unique_ptr<enode> v = parse(c.value);
        std::unique_ptr<codebuf> code = compile_routine([&](codegen& cg) {
            if (upper) up->gencode(cg);
            if (lower) lo->gencode(cg);
            v->gencode(cg);
            if (lower) {
                cg.dup(1);
                cg.max();
            }
            if (upper) {
                cg.dup(lower ? 2 : 1);
                cg.min();
            }
            cg.store_based(x86::r12, 0);
            if (lower) cg.drop();
            if (upper) cg.drop();
        });
        const run_result r = run_routine(*code, m->data);
        EXPECT_EQ(r.tags, 0xFFFF);
        EXPECT_TRUE(same(r.value, c.expected)) << r.value;
    }
}

// Datasets are fetched again by the compiled reset; the owner's exception
// passes through the generated routine.
TEST_F(CodegenExpr, DatasetResetFetchesThroughCompiledCode) {
    auto reset_routine = [](const stateful_list& nodes) {
        return compile_routine([&](codegen& cg) {
            for (fpnode* n : nodes) n->gencode_reset(cg, -1);
        });
    };
    std::unique_ptr<enode> e = parse("#line(a) + #grid(1, 10)", 0, false);
    const int before = client.fetches;
    run_routine(*reset_routine(stateful), m->data);
    EXPECT_EQ(client.fetches, before + 2);
    EXPECT_EQ(run_routine(*compile_expression(*e), m->data).value, 20 + 5);

    std::unique_ptr<enode> missing = parse("#nosuch(a)", 0, false);
    std::unique_ptr<codebuf> code = reset_routine(stateful);
    EXPECT_EQ(error_of([&] { run_routine(*code, m->data); }).message, "#nosuch: no such dataset");
}

// A state block with every kind of call: three init arguments, four update
// arguments, and the array form.
struct probe_state {
    double value;
    double init[3];
    int updates;
};

void probe_init(void* block, double x, double y, double z) {
    probe_state* s = static_cast<probe_state*>(block);
    s->init[0] = x;
    s->init[1] = y;
    s->init[2] = z;
    s->updates = 0;
}

void probe_update(void* block, double a, double b, double c, double d) {
    probe_state* s = static_cast<probe_state*>(block);
    s->value = s->init[0] * a + s->init[1] * b + s->init[2] * c + d + ++s->updates;
}

void probe_update_array(void* block, int n, double* v) {
    probe_state* s = static_cast<probe_state*>(block);
    double sum = 0;
    for (int k = 0; k < n; ++k) sum = sum * 10 + v[k];
    s->value = sum + n * 1000 + s->updates++;
}

// Two copies of one expression with stateful nodes, one interpreted and one
// compiled, started and updated alike, give the same values.
class CodegenStateful : public CodegenExpr {
protected:
    struct twin {
        std::unique_ptr<enode> expr;
        stateful_list nodes;
    };

    twin make(const std::function<std::unique_ptr<enode>()>& build) {
        twin t;
        t.expr = build();
        symbol_list deps;
        t.expr->resolve(m.get(), &deps, &t.nodes, nullptr);
        return t;
    }

    void compare(const std::function<std::unique_ptr<enode>()>& build, int steps) {
        twin in = make(build), cg = make(build);
        std::unique_ptr<codebuf> start = compile_routine([&](codegen& g) {
            for (fpnode* n : cg.nodes) {
                n->gencode_reset(g, -1);
                if (fpanode* a = dynamic_cast<fpanode*>(n)) a->gencode_start(g);
            }
        });
        std::unique_ptr<codebuf> update = compile_routine([&](codegen& g) {
            for (fpnode* n : cg.nodes)
                if (fpanode* a = dynamic_cast<fpanode*>(n)) a->gencode_update(g);
        });
        std::unique_ptr<codebuf> value = compile_expression(*cg.expr);
        rec("TIME").value = 0;
        for (fpnode* n : in.nodes) {
            n->reset(1);
            if (fpanode* a = dynamic_cast<fpanode*>(n)) a->start_element();
        }
        EXPECT_EQ(run_routine(*start, m->data).tags, 0xFFFF);
        for (int step = 0; step <= steps; ++step) {
            SCOPED_TRACE(step);
            if (step > 0) {
                rec("TIME").value = 0.25 * step;
                for (fpnode* n : in.nodes)
                    if (fpanode* a = dynamic_cast<fpanode*>(n)) a->update();
                EXPECT_EQ(run_routine(*update, m->data).tags, 0xFFFF);
            }
            const run_result r = run_routine(*value, m->data);
            EXPECT_EQ(r.tags, 0xFFFF);
            EXPECT_TRUE(same(r.value, in.expr->eval())) << r.value << " vs " << in.expr->eval();
        }
    }

    std::function<std::unique_ptr<enode>()> text(const std::string& t) {
        return [this, t] {
            std::istringstream in(t);
            tokenizer tk(in);
            parser p(tk);
            return p.parse_expr();
        };
    }
};

TEST_F(CodegenStateful, BuiltinsGiveTheInterpretersValues) {
    for (const char* t : {"RANDOM(0, 1, 7)", "RANDOM(a, c, 3) * NORMAL(a, 2, 11)", "NORMAL(TIME, w, 5)",
                          "BINOMIAL(0.3, 10, 5) + BINOMIAL(0.9, 100, 6) + BINOMIAL(w / 3, 40, 4)",
                          "POISSON(3, 2) + POISSON(30, 9)", "DELAY(TIME, 1, 7)", "DELAY(TIME * a, 0.5)",
                          "DELAY(RANDOM(0, 1, 3), 0.75)", "INIT(TIME + a) * 2", "GRAPH(TIME) (0, 1) (1, 3) (2, 0)",
                          "IF TIME > 0.5 THEN RANDOM(0, 1, 9) ELSE DELAY(TIME, 0.3)"}) {
        SCOPED_TRACE(t);
        compare(text(t), 6);
    }
}

TEST_F(CodegenStateful, EveryCallShape) {
    auto node = [this](int split, fpanode::any_fn init, fpanode::any_fn update) {
        return [=] {
            enode_list args;
            for (const char* t : {"a", "b * c", "TIME", "w + TIME", "c", "a * a", "-w"})
                args.push_back(enode_link(text(t)().release()));
            return std::unique_ptr<enode>(
                new fpanode(0, 1, std::move(args), split, sizeof(probe_state), init, update, nullptr));
        };
    };
    auto init = reinterpret_cast<fpanode::any_fn>(&probe_init);
    compare(node(4, init, reinterpret_cast<fpanode::any_fn>(&probe_update)), 4);
    compare(node(-1, nullptr, reinterpret_cast<fpanode::any_fn>(&probe_update_array)), 4);
}

// A query of a stock (the node that MAXINFLOW, OUTFLOW, OSTATE, QPOP build):
// its value is the stock function of the stock's block for the element the
// first argument names.
class stock_query : public fpbnode {
public:
    using fpbnode::fpbnode;
    stock_fn_t stock_function(fpanode*, enode*) override { return nullptr; }
};

double stock_probe(void* block, double a, double b) { return *static_cast<double*>(block) * a + b; }

TEST_F(CodegenStateful, StockQueriesOfScalarAndArrayStocks) {
    fpanode stock(0, 1, int(sizeof(double)));
    stock.reset(3);
    for (int k = 0; k < 3; ++k) *reinterpret_cast<double*>(stock.state + k * stock.state_size) = k + 1.5;
    const struct {
        const char* stock_ref;
        int args;
    } cases[] = {{"x[1]", 3}, {"x[c - 1]", 2}, {"x[a + 0.5]", 3}, {"x[a + 1]", 3}, {"x[0]", 2}, {"x[qnan]", 3},
                 {"a", 3}, {"a", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stock_ref) + " with " + std::to_string(c.args));
        enode_list args;
        for (const std::string& t : {std::string(c.stock_ref), std::string("w * c"), std::string("b")})
            if (args.size() < size_t(c.args)) args.push_back(enode_link(text(t)().release()));
        stock_query q(0, 1, std::move(args), c.args, int(sizeof(double)), nullptr, nullptr, nullptr);
        symbol_list deps;
        stateful_list nodes;
        for (enode_link& a : q.update_args) a->resolve(m.get(), &deps, &nodes, nullptr);
        q.mdl = m.get();
        q.reset(1);
        q.stock = &m->symbols[m->find(c.stock_ref[0] == 'x' ? "x" : "a")];
        q.stock_node = &stock;
        if (ixnode* ix = dynamic_cast<ixnode*>(q.update_args[0].get())) q.stock_indexes = &ix->indexes;
        q.stock_fn = stock_probe;
        std::unique_ptr<codebuf> update = compile_routine([&](codegen& g) { q.gencode_update(g); });
        std::unique_ptr<codebuf> value = compile_expression(q);
        const run_result u = run_routine(*update, m->data);
        EXPECT_EQ(u.tags, 0xFFFF);
        const double compiled = run_routine(*value, m->data).value;
        fp_clear_status();
        q.update();
        EXPECT_EQ(u.flags, fp_read_status());
        EXPECT_TRUE(same(compiled, q.eval())) << compiled << " vs " << q.eval();
        if (std::string(c.stock_ref) == "x[1]") {
            EXPECT_EQ(compiled, 1.5 * 2.25 - 1.25);
        }
    }
}

}  // namespace
