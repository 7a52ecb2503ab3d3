/*
 * Checks the expression parser from text to tree to value. A string goes through a tokenizer and a
 * parser into an owned tree, which is then evaluated, printed back as text, or inspected for its
 * source spans; malformed text must instead raise xerr_parse with a set message and position.
 * Tables of cases drive much of this, with SCOPED_TRACE naming the row that failed. The later
 * tests push nesting and height up to the parser's limits and just past them, then compile and run
 * models on a thread whose stack is deliberately small.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include <cfenv>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/enode.h"
#include "engine/matrix.h"
#include "engine/model.h"
#include "engine/parser.h"
#include "engine/precision.h"
#include "engine/tokenizer.h"
#include "engine/xerr.h"
#include "lookup/dnode.h"
#include "nodes/operators.h"
#include "tests/support/engine/engine_helpers.h"
#include "tree_text.h"

namespace {

// Parses one whole expression; `dims` index ranges make i, j, k loop indexes.
std::unique_ptr<enode> parse(const std::string& text, int dims = 0, const tokenizer::locale* loc = nullptr) {
    std::istringstream in(text);
    tokenizer tk(in, 0, loc);
    parser p(tk);
    // Must be set before parse_expr, because index names are told from symbols while parsing: "i *
    // 2" gives the index <i> with dims 1 and a plain symbol i with dims 0.
    p.dims = dims;
    std::unique_ptr<enode> e = p.parse_expr();
    // EXPECT rather than ASSERT, since a fatal assertion needs a function returning void; the tree
    // is returned even when text is left over.
    EXPECT_EQ(tk[0].kind, T_EOF) << "text left after the expression: " << text;
    return e;
}

// Works for expressions without symbols, as nothing is resolved before eval(). The temporary tree
// lives until the end of the full expression, so it is still there during the evaluation.
double value_of(const std::string& text) { return parse(text)->eval(); }

const double nan_value = std::numeric_limits<double>::quiet_NaN();

struct ValueCase {
    const char* text;
    double value;
};

TEST(ParserExpr, PrecedenceAndAssociativity) {
    // Unary minus binds tighter than the power, so "-2^2" is (-2)^2 = 4. Powers group from the
    // right: "2^3^2" is 2^9 = 512, where grouping from the left would give 64. Subtraction and
    // division group from the left, so "1 - 2 - 3" is -4. The ELSE branch takes all that follows:
    // "IF 0 THEN 1 ELSE 2 + 3" is 5, and with a true condition the same text gives 1, not 4.
    const std::vector<ValueCase> cases = {
        {"1 + 2 * 3", 7},
        {"(1 + 2) * 3", 9},
        {"-2^2", 4},
        {"2^-1", 0.5},
        {"2^-2", 0.25},
        {"2^3^2", 512},
        {"2 ** 3 ** 2", 512},
        {"1 - 2 - 3", -4},
        {"8 / 2 / 2", 2},
        {"2 * 3 ^ 2", 18},
        {"+5", 5},
        {"-(2 + 3)", -5},
        {"1 + 2 = 3", 1},
        {"1 < 2 < 3", 1},    // (1 < 2) < 3
        {"3 > 2 > 1", 0},    // (3 > 2) > 1
        {"NOT 0 = 1", 1},    // (NOT 0) = 1
        {"NOT (0 = 1)", 1},
        {"NOT 2", 0},
        {"NOT 0", 1},
        {"1 OR 0 AND 0", 1},  // AND binds tighter
        {"0 AND 1 OR 1", 1},
        {"1 = 1 AND 2 = 3", 0},
        {"0 OR 0", 0},
        {"2 AND 3", 1},
        {"IF 0 THEN 1 ELSE 2 + 3", 5},
        {"IF 1 THEN 1 ELSE 2 + 3", 1},
        {"IF 0 THEN 1 ELSE IF 0 THEN 2 ELSE 3", 3},
        {"IF 1 < 2 THEN 10 ELSE 20", 10},
        {"1 + (IF 0 THEN 1 ELSE 2)", 3},
        {"2 <> 3", 1},
        {"2 <= 2", 1},
        {"2 >= 3", 0},
        {"-INF < 0", 1},
        {"1 / 4", 0.25},
        {"1e3 + .5", 1000.5},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Exact comparison is possible because the expected values are whole numbers or binary
        // fractions such as 0.25 and 1000.5.
        EXPECT_EQ(value_of(c.text), c.value);
    }
}

TEST(ParserExpr, TreeShapes) {
    struct Case {
        const char* text;
        int dims;
        const char* tree;
    };
    const std::vector<Case> cases = {
        {"a + b * c", 0, "(a+(b*c))"},
        {"a - b - c", 0, "((a-b)-c)"},
        {"a ^ b ^ c", 0, "(a^(b^c))"},
        {"-a ^ b", 0, "((-a)^b)"},
        {"NOT a = b", 0, "((NOT a)=b)"},
        {"a < b < c", 0, "((a<b)<c)"},
        {"a OR b AND c OR d", 0, "((a OR (b AND c)) OR d)"},
        // Every binary level in a row, tightest first, loosest first, and
        // a tight one after a drop over several levels.
        {"a * b + c < d AND e OR f", 0, "(((((a*b)+c)<d) AND e) OR f)"},
        {"a OR b AND c < d + e * f", 0, "(a OR (b AND (c<(d+(e*f)))))"},
        {"a / b ^ c - d = e * f OR g", 0, "((((a/(b^c))-d)=(e*f)) OR g)"},
        {"IF a THEN b ELSE c + d", 0, "(IF a THEN b ELSE (c+d))"},
        {"x''", 0, "x''"},
        {"a[*]", 0, "a[*]"},
        {"a[1, 2]", 0, "a[1,2]"},
        {"a[i + 1]", 1, "a[(<i>+1)]"},
        {"i * 2", 1, "(<i>*2)"},
        {"i * 2", 0, "(i*2)"},
        {"I + J", 1, "(<i>+J)"},
        {"I + J", 2, "(<i>+<j>)"},
        {"i + j + k", 3, "((<i>+<j>)+<k>)"},
        {"k", 2, "k"},
        {"i'", 1, "i'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tree_text(parse(c.text, c.dims).get()), c.tree);
    }
}

TEST(ParserExpr, NodeSpans) {
    // Spans are character offsets from 0 into the whole text, leading blanks included.
    struct Case {
        const char* text;
        int start;
        int length;
    };
    // A binary node reaches from the start of its first operand to the end of its last. For "(a) *
    // (b)" that is offset 1 to offset 7, length 7: the outer parentheses fall outside, the inner
    // two within. Calls, array references and GRAPH include their closing bracket but no trailing
    // blank, so "sin(x) " has length 6.
    const std::vector<Case> cases = {
        {"12.5", 0, 4},
        {"  x", 2, 1},
        {"a + b", 0, 5},
        {"(a + b)", 1, 5},      // parentheses are not included
        {" + x", 3, 1},         // nor the unary plus
        {"- x", 0, 3},
        {"NOT x", 0, 5},
        {"a[1, 2] ", 0, 7},
        {"a[*]", 0, 4},
        {"sin(x) ", 0, 6},
        {"pi + 1", 0, 6},
        {"IF a THEN b ELSE c + d", 0, 22},
        {"(a) * (b)", 1, 7},
        {"GRAPH(t) (0,0) (1,1) ", 0, 20},
        {"#d(t, u) ", 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::unique_ptr<enode> e = parse(c.text);
        EXPECT_EQ(e->start, c.start);
        EXPECT_EQ(e->length, c.length);
    }
    // A builtin written without parentheses spans its name alone.
    std::unique_ptr<enode> sum = parse("1 + pi");
    // Points into the tree that sum owns. The cast also proves that the root is an addition, and
    // the ASSERT below stops the test before a null pointer is used.
    const fnode_add* add = dynamic_cast<const fnode_add*>(sum.get());
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->second->start, 4);
    EXPECT_EQ(add->second->length, 2);
}

TEST(ParserExpr, BuiltinCalls) {
    // Builtin names are matched without regard to case, and MAX and MIN take a varying number of
    // arguments. MOD keeps the sign of its first argument: -7 is -2 * 3 - 1, hence -1 and not 2. A
    // full IF is allowed as an argument, unlike after a binary operator.
    const std::vector<ValueCase> cases = {
        {"SIN(0)", 0},
        {"Sqrt(16)", 4},
        {"abs(-3) + 1", 4},
        {"MAX(1, 5, 3)", 5},
        {"min(4)", 4},
        {"MAX(1, IF 1 THEN 7 ELSE 0)", 7},
        {"MOD(7, 3)", 1},
        {"MOD(-7, 3)", -1},
        {"pi", 3.14159265358979323846},
        {"PI * 2", 2 * 3.14159265358979323846},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Allows a few units in the last place, unlike the exact tests above, because pi and the
        // library functions are rounded.
        EXPECT_DOUBLE_EQ(value_of(c.text), c.value);
    }
}

TEST(ParserExpr, LookupNodes) {
    // Values between two points are interpolated: 0.5 lies halfway between (0,0) and (1,10),
    // giving 5.
    EXPECT_EQ(value_of("GRAPH(0.5) (0,0) (1,10) (2,20)"), 5);
    // Commas between the points are optional. Here the result is 10 + 0.5 * 10 = 15.
    EXPECT_EQ(value_of("GRAPH(1.5) (0,0), (1,10), (2,20)"), 15);
    // Beyond the last point its value holds, so 5 gives the 4 that belongs to x = 0. Infinite and
    // signed coordinates are accepted.
    EXPECT_EQ(value_of("GRAPH(5) (-INF,3) (+0,4)"), 4);
    EXPECT_EQ(value_of("GRAPH(IF 1 THEN 3 ELSE 0) (0,0) (1,10) (2,20)"), 20);
    // The parentheses are needed, since GRAPH may not directly follow a binary operator; the error
    // table below has that case.
    EXPECT_EQ(value_of("2 * (GRAPH(1) (0,0) (2,4))"), 4);

    // Dataset references keep the name with its '#'.
    std::unique_ptr<enode> vec = parse("#Data_1(t)");
    // One argument makes a dnode, two make a d2node. The trees are only inspected here, never
    // evaluated.
    const dnode* d = dynamic_cast<const dnode*>(vec.get());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->name, "#Data_1");
    EXPECT_EQ(tree_text(d->arg.get()), "t");
    std::unique_ptr<enode> mat = parse("#m(t, IF a THEN 1 ELSE 2)");
    const d2node* d2 = dynamic_cast<const d2node*>(mat.get());
    ASSERT_NE(d2, nullptr);
    EXPECT_EQ(d2->name, "#m");
    EXPECT_EQ(tree_text(d2->second.get()), "(IF a THEN 1 ELSE 2)");
}

// Comparisons and truth tests with a NaN operand follow fixed rules, and
// none of them raises the invalid-operation flag on a quiet NaN.
TEST(ParserExpr, NaNOperandsAreQuiet) {
    const double nan = nan_value;
    struct Case {
        const char* label;
        std::unique_ptr<enode> node;
        double value;
    };
    auto c = [](double v) { return enode_link(new cnode(0, 1, v)); };
    // Filled with push_back because a Case owns its node and so can only be moved, while an
    // initializer list would have to copy it.
    std::vector<Case> cases;
    // A NaN operand makes = true and <> false, makes < and <= false, and makes > and >= true. So >
    // remains the exact opposite of <=, and >= of <, even with NaN.
    cases.push_back({"NaN = 1", std::make_unique<fnode_eq>(0, 1, c(nan), c(1)), 1});
    cases.push_back({"NaN = NaN", std::make_unique<fnode_eq>(0, 1, c(nan), c(nan)), 1});
    cases.push_back({"NaN <> 1", std::make_unique<fnode_neq>(0, 1, c(nan), c(1)), 0});
    cases.push_back({"1 < NaN", std::make_unique<fnode_lt>(0, 1, c(1), c(nan)), 0});
    cases.push_back({"NaN <= 1", std::make_unique<fnode_lteq>(0, 1, c(nan), c(1)), 0});
    cases.push_back({"NaN > 1", std::make_unique<fnode_gt>(0, 1, c(nan), c(1)), 1});
    cases.push_back({"1 >= NaN", std::make_unique<fnode_gteq>(0, 1, c(1), c(nan)), 1});
    // In truth tests NaN counts as false: NOT gives 1, AND and OR give 0 here, and IF takes its
    // ELSE branch.
    cases.push_back({"NOT NaN", std::make_unique<fnode_not>(0, 1, c(nan)), 1});
    cases.push_back({"NaN AND 1", std::make_unique<fnode_and>(0, 1, c(nan), c(1)), 0});
    cases.push_back({"1 AND NaN", std::make_unique<fnode_and>(0, 1, c(1), c(nan)), 0});
    cases.push_back({"NaN OR 0", std::make_unique<fnode_or>(0, 1, c(nan), c(0)), 0});
    cases.push_back({"0 OR NaN", std::make_unique<fnode_or>(0, 1, c(0), c(nan)), 0});
    cases.push_back({"IF NaN THEN 1 ELSE 2", std::make_unique<fnode_cond>(0, 1, c(nan), c(1), c(2)), 2});
    cases.push_back({"IF 0 THEN 1 ELSE 2", std::make_unique<fnode_cond>(0, 1, c(0), c(1), c(2)), 2});
    // Negative zero equals zero, so it counts as false too, whereas an infinity counts as true.
    cases.push_back({"IF -0 THEN 1 ELSE 2", std::make_unique<fnode_cond>(0, 1, c(-0.0), c(1), c(2)), 2});
    cases.push_back({"IF INF THEN 1 ELSE 2", std::make_unique<fnode_cond>(0, 1, c(INFINITY), c(1), c(2)), 1});
    for (Case& k : cases) {
        SCOPED_TRACE(k.label);
        // The exception flags are sticky; without this a flag raised by an earlier case would be
        // blamed on the current one.
        std::feclearexcept(FE_ALL_EXCEPT);
        EXPECT_EQ(k.node->eval(), k.value);
        // The C++ operators <, <=, > and >= can raise this flag even for a quiet NaN, so a node
        // that applies them directly to its operands would fail here.
        EXPECT_FALSE(std::fetestexcept(FE_INVALID));
    }
}

TEST(ParserExpr, OrderedComparisonsOfInfinities) {
    // Equal infinities behave like equal finite numbers: =, >= hold and <>, > do not.
    const std::vector<ValueCase> cases = {
        {"INF = INF", 1}, {"INF > INF", 0}, {"INF >= INF", 1}, {"-INF < INF", 1}, {"INF <> INF", 0},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(value_of(c.text), c.value);
    }
}

// The single build replaces a zero or NaN denominator by 1e-13, as models
// written for it expect; the double build divides plainly.
TEST(ParserExpr, DivisionByZero) {
    const double x = value_of("2 / 0");
    // Built by hand from constant nodes, which puts a NaN straight into the denominator.
    const double nan_den = std::make_unique<fnode_div>(0, 1, enode_link(new cnode(0, 1, 3)),
                                                       enode_link(new cnode(0, 1, nan_value)))
                               ->eval();
    if (ENGINE_DOUBLE_BUILD) {
        EXPECT_EQ(x, INFINITY);
        // The text "-0" evaluates to negative zero, so plain division of -2 by it gives plus
        // infinity.
        EXPECT_EQ(value_of("-2 / -0"), INFINITY);
        EXPECT_TRUE(std::isnan(nan_den));
    } else {
        EXPECT_EQ(x, 2 / 1e-13);
        // The replacement 1e-13 is positive whatever the sign of the zero, so this quotient stays
        // negative where the double build gives plus infinity.
        EXPECT_EQ(value_of("-2 / -0"), -2 / 1e-13);
        EXPECT_EQ(nan_den, 3 / 1e-13);
        EXPECT_EQ(value_of("0 / 0"), 0);
    }
    EXPECT_EQ(value_of("1 / 8"), 0.125);
}

// The operand not chosen is never evaluated: an unresolved reference there
// would raise "symbol not resolved".
TEST(ParserExpr, ShortCircuitEvaluation) {
    EXPECT_EQ(value_of("0 AND x"), 0);
    EXPECT_EQ(value_of("1 OR x"), 1);
    EXPECT_EQ(value_of("IF 1 THEN 2 ELSE x"), 2);
    EXPECT_EQ(value_of("IF 0 THEN x ELSE 3"), 3);
    // These two need their second operand and must throw. They show that x really is unresolved,
    // and hence that the lines above skipped it.
    EXPECT_THROW(value_of("1 AND x"), xerr);
    EXPECT_THROW(value_of("0 OR x"), xerr);
}

TEST(ParserExpr, IsCondOnlyForIf) {
    std::unique_ptr<enode> cond = parse("IF a THEN b ELSE c");
    // is_cond() hands back the node itself for an IF and null for other nodes.
    EXPECT_EQ(cond->is_cond(), cond.get());
    // Parentheses leave no node of their own in the tree, so the IF is still the root.
    std::unique_ptr<enode> inner = parse("(IF a THEN b ELSE c)");
    EXPECT_EQ(inner->is_cond(), inner.get());
    EXPECT_EQ(parse("a + b")->is_cond(), nullptr);
    EXPECT_EQ(parse("a = b")->is_cond(), nullptr);
}

// parse_expr stops at the first token that cannot continue the expression and leaves it as the
// current one. It raises no error for what follows; a caller that needs the whole text consumed
// must check for T_EOF itself, as parse() does.
TEST(ParserExpr, ParseExprLeavesTheRest) {
    std::istringstream in("1 + 2 ) 3");
    tokenizer tk(in);
    parser p(tk);
    EXPECT_EQ(p.parse_expr()->eval(), 3);
    EXPECT_EQ(tk[0].kind, T_RPAREN);
}

// The start and length mark the text the error points at. Errors at the end of the input have
// length 0: "(1 + 2" fails at offset 6.
struct ErrorCase {
    const char* text;
    const char* message;
    int start;
    int length;
};

// Passes only when parse_expr throws xerr_parse with exactly this message and span. Text left
// after a complete expression is not noticed here, so a case has to fail inside parse_expr.
void expect_parse_error(const ErrorCase& c, const tokenizer::locale* loc = nullptr) {
    SCOPED_TRACE(c.text);
    try {
        std::istringstream in(c.text);
        tokenizer tk(in, 0, loc);
        parser p(tk);
        p.parse_expr();
        ADD_FAILURE() << "no error";
    } catch (const xerr_parse& e) {
        EXPECT_STREQ(e.what(), c.message);
        EXPECT_EQ(e.start, c.start);
        EXPECT_EQ(e.length, c.length);
    }
}

TEST(ParserExpr, Errors) {
    // A sign or NOT cannot directly follow another one, and IF and GRAPH cannot follow a binary
    // operator. A wrong argument count marks the whole call, an unknown builtin just its name. In
    // "GRAPH(t (0,0) (1,1)" the t before a parenthesis reads as a call, so the complaint is about
    // a builtin, while after "t + 1" the missing ')' itself is reported. The x values of GRAPH
    // points must rise strictly: a repeated 1 or INF is out of order as well.
    const std::vector<ErrorCase> cases = {
        {"", "expect 'identifier'", 0, 0},
        {"- -2", "expect 'identifier'", 2, 1},
        {"NOT NOT 1", "expect 'identifier'", 4, 3},
        {"1 + IF 1 THEN 1 ELSE 2", "expect 'identifier'", 4, 2},
        {"1 + GRAPH(t) (0,0) (1,1)", "expect 'identifier'", 4, 5},
        {"1 * )", "expect 'identifier'", 4, 1},
        {"(1 + 2", "expect ')'", 6, 0},
        {"(1 + 2]", "expect ')'", 6, 1},
        {"IF 1 2", "expect 'then'", 5, 1},
        {"IF 1 THEN 2", "expect 'else'", 11, 0},
        {"IF 1 THEN 2 ELSE", "expect 'identifier'", 16, 0},
        {"pi()", "expect 'identifier'", 3, 1},
        {"min()", "expect 'identifier'", 4, 1},
        {"foo(1)", "builtin does not exist", 0, 3},
        {"2 * Foo (1)", "builtin does not exist", 4, 3},
        {"random(1)", "invalid # of arguments", 0, 9},
        {"pulse(1, 2) + 1", "invalid # of arguments", 0, 11},
        {"sin(1, 2)", "invalid # of arguments", 0, 9},
        {"sin(1", "expect ')'", 5, 0},
        {"sin(1 2)", "expect ')'", 6, 1},
        {"a[]", "expect 'identifier'", 2, 1},
        {"a[1", "expect ']'", 3, 0},
        {"a[1, 2)", "expect ']'", 6, 1},
        {"a[*", "expect 'identifier'", 2, 1},
        {"#data", "expect '('", 5, 0},
        {"#data + 1", "expect '('", 6, 1},
        {"#data(1, 2, 3)", "expect ')'", 10, 1},
        {"#data(1", "expect ')'", 7, 0},
        {"GRAPH t", "expect '('", 6, 1},
        {"GRAPH(t + 1 (0,0) (1,1)", "expect ')'", 12, 1},
        {"GRAPH(t (0,0) (1,1)", "builtin does not exist", 6, 1},
        {"GRAPH(GRAPH(t) (0,0) (1,1)) (0,0) (1,1)", "expect 'identifier'", 6, 5},
        {"GRAPH(t) (0,0) (1,1) (1,2)", "point out of order", 21, 5},
        {"GRAPH(t) (2,0) (1,1)", "point out of order", 15, 5},
        {"GRAPH(t) (INF,0) (INF,1)", "point out of order", 17, 7},
        {"GRAPH(t) (0,5)", "graph has less than two points", 0, 14},
        {"GRAPH(t)", "graph has less than two points", 0, 8},
        {"GRAPH(t) (0 0) (1,1)", "expect ','", 12, 1},
        {"GRAPH(t) (0,0 (1,1)", "expect ')'", 14, 1},
        {"GRAPH(t) (0,0), 1", "expect '('", 16, 1},
        {"GRAPH(t) (x,0) (1,1)", "expect 'constant'", 10, 1},
        {"GRAPH(t) (- x,0) (1,1)", "expect 'constant'", 10, 1},
        {"GRAPH(t) (0,--1) (1,1)", "expect 'constant'", 12, 1},
    };
    for (const ErrorCase& c : cases) expect_parse_error(c);
}

// Nesting and tree height are bounded, so that parsing, evaluating and
// destroying a tree stay within a thread's stack.
TEST(ParserExpr, NestingLimits) {
    const int deep = parser::max_nesting;
    // With deep - 1 parentheses the text is still accepted. One more pair is refused at the "1"
    // inside, which stands at offset deep.
    const std::string ok_parens = std::string(deep - 1, '(') + "1" + std::string(deep - 1, ')');
    EXPECT_EQ(value_of(ok_parens), 1);
    const std::string too_deep = std::string(deep, '(') + "1" + std::string(deep, ')');
    expect_parse_error({too_deep.c_str(), "expression too deeply nested", deep, 1});

    // Powers group from the right, so each "^" nests one level deeper although there are no
    // parentheses. The operand after deep of them is at offset 2 * deep.
    std::string powers = "1";
    for (int i = 0; i < deep; ++i) powers += "^1";
    expect_parse_error({powers.c_str(), "expression too deeply nested", 2 * deep, 1});

    // A sum groups from the left and adds height without nesting. One term has height 1 and each
    // "+1" adds one, so max_height terms just fit and their value is max_height.
    std::string sum = "1";
    for (int i = 1; i < parser::max_height; ++i) sum += "+1";
    EXPECT_EQ(value_of(sum), parser::max_height);
    const std::string too_tall = sum + "+1";
    // The height error marks the whole expression, unlike the nesting error, which marks the token
    // where the limit was passed.
    expect_parse_error({too_tall.c_str(), "expression too deeply nested", 0, static_cast<int>(too_tall.size())});

    // Nesting is bounded before height is measured.
    std::string negations;
    for (int i = 0; i <= deep; ++i) negations += "-(";
    expect_parse_error({negations.c_str(), "expression too deeply nested", 2 * deep, 1});
}

// Runs f on a thread of its own whose stack holds `bytes`.
void on_thread_with_stack(size_t bytes, const std::function<void()>& f) {
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, bytes), 0);
    pthread_t thread;
    // A lambda without captures converts to the plain function pointer that pthread_create takes;
    // f travels through the void pointer.
    auto body = [](void* p) -> void* {
        (*static_cast<const std::function<void()>*>(p))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, body, const_cast<std::function<void()>*>(&f)), 0);
    // The thread only borrows f, so it must have finished before this function returns.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

// The model runs interpreted, then compiled.
void expect_runs_both_ways(model& m) {
    matrix<result_t> out;
    model::run_info info;
    for (bool fast : {false, true}) {
        m.fast = fast;
        EXPECT_TRUE(m.run(out, info, false));
    }
}

// For depth 2 this gives "SIN(SIN(1))".
std::string nested_sines(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "SIN(";
    return text + "1" + std::string(size_t(depth), ')');
}

// On a small thread the stack runs short before the nesting limit: the
// parse fails with the same error, and whatever it accepts can be
// compiled, run both ways and destroyed there.
TEST(ParserExpr, NestingWithinASmallThreadStack) {
    on_thread_with_stack(256 * 1024, [] {
        const std::string deep = "x = " + nested_sines(parser::max_nesting);
        EXPECT_EQ(error_of([&] { compile(deep); }).message, "expression too deeply nested");
        // Binary search for the greatest depth that compiles. The depth in accepted is taken to
        // compile and the one in refused to fail, which the check above has shown for max_nesting;
        // the loop ends when the two are neighbours.
        int accepted = 0, refused = parser::max_nesting;
        while (refused - accepted > 1) {
            const int depth = (accepted + refused) / 2;
            if (error_of([&] { compile("x = " + nested_sines(depth)); }).message == "<no error>")
                accepted = depth;
            else
                refused = depth;
        }
        // Guards against a stack check so strict that hardly any nesting passes, which would leave
        // the runs below with nothing to prove.
        ASSERT_GT(accepted, 10);
        std::unique_ptr<model> m = compile("x = " + nested_sines(accepted) + "\nSTOPTIME = 0.1\nDT = 0.05");
        expect_runs_both_ways(*m);
        m.reset();
    });
}

// A chain of `terms` operands joined by `op`, as one equation's right side.
std::string chain(const std::string& first, const std::string& op, int terms) {
    std::string text = first;
    for (int i = 1; i < terms; ++i) text += op;
    return text;
}

// Trees of the greatest height the parser accepts are built into run steps,
// compiled, run both ways and destroyed on a thread with a 256 KB stack,
// whatever shape and place they have, in every build (the height is measured
// per build); one level more is refused with the parser's error, before
// anything walks the tree.
TEST(ParserExpr, TallestTreesRunWithinA256KThreadStack) {
    const int h = parser::max_height;
    struct Shape {
        const char* what;
        std::string model;
    };
    // These operators group from the left, so h terms make a tree of height h. The array index
    // gets h - 1 terms because the reference around it adds a level, and it adds zeros so that the
    // index stays 1, within the bounds of a.
    const std::vector<Shape> shapes = {
        {"sum", "x = " + chain("TIME", " + 1", h)},
        {"difference", "x = " + chain("TIME", " - 1", h)},
        {"product", "x = " + chain("TIME", " * 1", h)},
        {"quotient", "x = " + chain("TIME", " / 1", h)},
        {"relations", "x = " + chain("TIME", " < 1", h)},
        {"conjunctions", "x = " + chain("TIME", " AND 1", h)},
        {"reservoir rate", "x' = " + chain("TIME", " + 1", h) + "\nINIT x = 0"},
        {"array elements", "a[1..3] = " + chain("i", " + 1", h)},
        {"array index", "a[1..3] = i\nx = a[" + chain("1", " + 0", h - 1) + "]"},
    };
    on_thread_with_stack(256 * 1024, [&] {
        for (const Shape& s : shapes) {
            // Set inside the lambda because gtest keeps its traces per thread.
            SCOPED_TRACE(s.what);
            std::unique_ptr<model> m;
            EXPECT_EQ(error_of([&] { m = compile(s.model + "\nSTOPTIME = 0.1\nDT = 0.05"); }).message, "<no error>");
            // A failed compile has been reported by the line above and leaves m null.
            if (!m) continue;
            expect_runs_both_ways(*m);
            m.reset();
        }
        EXPECT_EQ(error_of([&] { compile("x = " + chain("TIME", " + 1", h + 1)); }).message,
                  "expression too deeply nested");
    });
}

// The separator a GRAPH point needs is named as the locale writes it.
TEST(ParserExpr, LocaleSeparator) {
    // With this locale the comma is the decimal mark and the semicolon separates arguments and
    // coordinates. "GRAPH(0,5)" therefore asks for 0.5, and "max(1,5; 2)" compares 1.5 with 2.
    const tokenizer::locale semicolon = {',', ';'};
    expect_parse_error({"GRAPH(t) (0;0) (1 1)", "expect ';'", 18, 1}, &semicolon);
    EXPECT_EQ(parse("GRAPH(0,5) (0;0); (1;10)", 0, &semicolon)->eval(), 5);
    EXPECT_EQ(parse("max(1,5; 2)", 0, &semicolon)->eval(), 2);
}

}  // namespace
