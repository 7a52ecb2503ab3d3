/*
 * Parses short program texts one statement at a time and compares what the parser puts into each
 * equation, or the error it throws, with expectations written by hand. parse_all runs a new
 * tokenizer and parser over a text, and record_of flattens each equation into text and numbers so
 * that the tables can be compared field by field. Positions are offsets into the text counted from
 * 0, so changing even a space in a case moves the expected numbers. Expected expressions use the
 * parenthesised form of tree_text, where <i> is a loop index and a bare i is an ordinary name.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/equation.h"
#include "engine/parser.h"
#include "engine/tokenizer.h"
#include "engine/xerr.h"
#include "tree_text.h"

namespace {

// What one statement record holds, in text form: ranges as "1..3;2".
struct Record {
    // One of the EQ_ constants. Different notations can share one: INIT x = 1 and x(STARTTIME) = 5
    // both give EQ_INIT.
    int kind;
    std::string name;
    // Span of the name on the left side, not of the statement or its index list: "INIT x[1..3] =
    // i" gives 5 and 1.
    int start;
    int length;
    std::string ranges;
    // Empty when the equation carries no expression, as for METHOD and DISPLAY.
    std::string expr;
};

// A range without an upper bound is a single index and is written alone. The separator goes in
// only once there is text before it, so [1..3, 2] becomes "1..3;2" and a scalar gives an empty
// string.
std::string ranges_text(const lhs& l) {
    std::string s;
    for (const index_range& r : l.ranges) {
        if (!s.empty()) s += ";";
        s += tree_text(r.lower.get());
        if (r.upper) s += ".." + tree_text(r.upper.get());
    }
    return s;
}

// The values are listed in the order of the fields of Record, so both must change together. The
// result holds no pointer into the tree and stays usable after eq is gone.
Record record_of(const equation& eq) {
    return {eq.kind, eq.lhs.name, eq.lhs.start, eq.lhs.length, ranges_text(eq.lhs),
            eq.expr ? tree_text(eq.expr.get()) : ""};
}

// Parses statements until the end of the text or the first error.
struct Outcome {
    // Keeps the statements finished before an error, so a failing text still shows how far the
    // parse got.
    std::vector<Record> records;
    bool failed = false;
    std::string message;
    // Span taken from the exception; it has a meaning only when failed is set.
    int start = 0;
    int length = 0;
};

// The tokenizer and parser live for the whole text because one statement can take several calls:
// "DISPLAY a, b, c" comes out as three records, one for each parse_statement, so the place in the
// list has to survive between calls.
Outcome parse_all(const std::string& text) {
    Outcome out;
    std::istringstream in(text);
    tokenizer tk(in);
    parser p(tk);
    try {
        while (tk[0].kind != T_EOF) {
            // A new equation for each call keeps fields set by one statement out of the next
            // record.
            equation eq;
            p.parse_statement(eq);
            // Reached only when parse_statement returns, so the statement that throws leaves no
            // record.
            out.records.push_back(record_of(eq));
        }
    } catch (const xerr_parse& e) {
        out.failed = true;
        out.message = e.what();
        out.start = e.start;
        out.length = e.length;
    }
    return out;
}

// The size check is an ASSERT because the loop indexes got.records by the size of want. A failed
// ASSERT leaves just this helper, so the remaining cases of the caller's table still run.
void expect_records(const std::string& text, const std::vector<Record>& want) {
    SCOPED_TRACE(text);
    const Outcome got = parse_all(text);
    EXPECT_FALSE(got.failed) << got.message << " at " << got.start;
    ASSERT_EQ(got.records.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got.records[i].kind, want[i].kind);
        EXPECT_EQ(got.records[i].name, want[i].name);
        EXPECT_EQ(got.records[i].start, want[i].start);
        EXPECT_EQ(got.records[i].length, want[i].length);
        EXPECT_EQ(got.records[i].ranges, want[i].ranges);
        EXPECT_EQ(got.records[i].expr, want[i].expr);
    }
}

// One text may hold several statements; their records are listed in the order in which the parser
// returns them.
struct StatementCase {
    const char* text;
    std::vector<Record> records;
};

// The words dt, t and starttime act as keywords only in certain places: "dt = 2" defines an
// ordinary converter, while x(T+DT) marks a NEXT equation, whatever the case of the letters. The
// last case has the shape of an integrator, but y is not the name on the left, so it stays a
// converter; with x in that place it would be a flow.
TEST(Statements, DefinitionForms) {
    const std::vector<StatementCase> cases = {
        {"x' = -x", {{EQ_CONVERTER, "x'", 0, 2, "", "(-x)"}}},
        {"a = b * 2", {{EQ_CONVERTER, "a", 0, 1, "", "(b*2)"}}},
        {"INIT x = 1", {{EQ_INIT, "x", 5, 1, "", "1"}}},
        {"init(x) = 5", {{EQ_INIT, "x", 5, 1, "", "5"}}},
        {"x(STARTTIME) = 5", {{EQ_INIT, "x", 0, 1, "", "5"}}},
        {"x(starttime) = 5", {{EQ_INIT, "x", 0, 1, "", "5"}}},
        {"NEXT x = x + 1", {{EQ_NEXT, "x", 5, 1, "", "(x+1)"}}},
        {"x(t + dt) = x + 1", {{EQ_NEXT, "x", 0, 1, "", "(x+1)"}}},
        {"x(T+DT)=x+1", {{EQ_NEXT, "x", 0, 1, "", "(x+1)"}}},
        {"GUESS r = 1", {{EQ_GUESS, "r", 6, 1, "", "1"}}},
        {"ROOTI r = r^2 - 2", {{EQ_ROOTI, "r", 6, 1, "", "((r^2)-2)"}}},
        {"ROOTS r = r - 1", {{EQ_ROOTS, "r", 6, 1, "", "(r-1)"}}},
        {"LIMIT x >= 0", {{EQ_LIMIT_LOWER, "x", 6, 1, "", "0"}}},
        {"LIMIT x <= i", {{EQ_LIMIT_UPPER, "x", 6, 1, "", "i"}}},
        {"METHOD rk4", {{EQ_METHOD, "rk4", 7, 3, "", ""}}},
        {"RENAME TIME = T", {{EQ_RENAME, "TIME", 7, 4, "", "T"}}},
        {"d = 1  dt = 2  t = 3  starttime = 4",
         {{EQ_CONVERTER, "d", 0, 1, "", "1"},
          {EQ_CONVERTER, "dt", 7, 2, "", "2"},
          {EQ_CONVERTER, "t", 15, 1, "", "3"},
          {EQ_CONVERTER, "starttime", 22, 9, "", "4"}}},
        {"x = t + dt", {{EQ_CONVERTER, "x", 0, 1, "", "(t+dt)"}}},
        {"x = y + dt * (1)", {{EQ_CONVERTER, "x", 0, 1, "", "(y+(dt*1))"}}},
    };
    for (const StatementCase& c : cases) expect_records(c.text, c.records);
}

// The five reservoir notations give the same record: the flow alone.
TEST(Statements, ReservoirNotations) {
    // The name is kept as the left side writes it, so X(T) = x(T - DT) records X although the two
    // match without regard to case. The parentheses around the flow and the factor dt are dropped:
    // (1) * dT gives 1. An index on the right side leaves no trace either, as x[2](t - dt) under
    // x[1..3] shows.
    const std::vector<StatementCase> cases = {
        {"d/dt(x) = -x", {{EQ_FLOW, "x", 5, 1, "", "(-x)"}}},
        {"D/DT(x) = -x", {{EQ_FLOW, "x", 5, 1, "", "(-x)"}}},
        {"FLOW x = -x", {{EQ_FLOW, "x", 5, 1, "", "(-x)"}}},
        {"x(t) = x(t - dt) + (-x) * dt", {{EQ_FLOW, "x", 0, 1, "", "(-x)"}}},
        {"X(T) = x(T - DT) + (1) * dT", {{EQ_FLOW, "X", 0, 1, "", "1"}}},
        {"x = x + dt * (-x)", {{EQ_FLOW, "x", 0, 1, "", "(-x)"}}},
        {"x = X + DT * (a + b)", {{EQ_FLOW, "x", 0, 1, "", "(a+b)"}}},
        {"x[1..3] = x + dt * (i)", {{EQ_FLOW, "x", 0, 1, "1..3", "<i>"}}},
        {"x[1..3](t) = x[2](t - dt) + (i) * dt", {{EQ_FLOW, "x", 0, 1, "1..3", "<i>"}}},
        {"d/dt(m[1..2, 1..3]) = i * j", {{EQ_FLOW, "m", 5, 1, "1..2;1..3", "(<i>*<j>)"}}},
    };
    for (const StatementCase& c : cases) expect_records(c.text, c.records);
}

// The names i, j and k become loop indexes only as far as the left side has dimensions: with two
// of them, i * j + k keeps k as a plain name. A single index counts as a dimension too, so c[1..2,
// 1..2, n] has three and its k is a loop index.
TEST(Statements, ArrayLeftSides) {
    const std::vector<StatementCase> cases = {
        {"x[1..3, 2] = i + 1", {{EQ_CONVERTER, "x", 0, 1, "1..3;2", "(<i>+1)"}}},
        {"m[1..2, 1..3] = i * j + k", {{EQ_CONVERTER, "m", 0, 1, "1..2;1..3", "((<i>*<j>)+k)"}}},
        {"c[1..2, 1..2, n] = k", {{EQ_CONVERTER, "c", 0, 1, "1..2;1..2;n", "<k>"}}},
        // Inside the index list i is an ordinary name.
        {"x[i] = i", {{EQ_CONVERTER, "x", 0, 1, "i", "<i>"}}},
        {"x[1 + n..IF a THEN 2 ELSE 3] = 0", {{EQ_CONVERTER, "x", 0, 1, "(1+n)..(IF a THEN 2 ELSE 3)", "0"}}},
        {"INIT x[1..3] = i", {{EQ_INIT, "x", 5, 1, "1..3", "<i>"}}},
        {"INIT(x[1..3]) = i", {{EQ_INIT, "x", 5, 1, "1..3", "<i>"}}},
        {"x[1..3](STARTTIME) = i", {{EQ_INIT, "x", 0, 1, "1..3", "<i>"}}},
        {"NEXT x[0..9] = x[i - 1]", {{EQ_NEXT, "x", 5, 1, "0..9", "x[(<i>-1)]"}}},
        // A scalar right side after an array one: i is a name again.
        {"x[1..2] = i  y = i", {{EQ_CONVERTER, "x", 0, 1, "1..2", "<i>"}, {EQ_CONVERTER, "y", 13, 1, "", "i"}}},
    };
    for (const StatementCase& c : cases) expect_records(c.text, c.records);
}

// Statements need no separator. An expression runs on while the next token can continue it, across
// line ends too, so "- 2" on a second line still belongs to a = 1. Text in braces and from a
// semicolon to the end of the line is skipped but counts in the offsets, which is why b starts at
// 22 in the third case.
TEST(Statements, StatementBoundaries) {
    const std::vector<StatementCase> cases = {
        {"a = 1 b = 2", {{EQ_CONVERTER, "a", 0, 1, "", "1"}, {EQ_CONVERTER, "b", 6, 1, "", "2"}}},
        {"a = 1\n- 2", {{EQ_CONVERTER, "a", 0, 1, "", "(1-2)"}}},
        {"a = 1 { note } ; more\nb = 2", {{EQ_CONVERTER, "a", 0, 1, "", "1"}, {EQ_CONVERTER, "b", 22, 1, "", "2"}}},
        {"DISPLAY a, b, c",
         {{EQ_DISPLAY, "a", 8, 1, "", ""}, {EQ_DISPLAY, "b", 11, 1, "", ""}, {EQ_DISPLAY, "c", 14, 1, "", ""}}},
        {"DISPLAY a b = 2", {{EQ_DISPLAY, "a", 8, 1, "", ""}, {EQ_CONVERTER, "b", 10, 1, "", "2"}}},
        // A list that ends with a separator swallows the next name.
        {"DISPLAY a,\nb c = 1",
         {{EQ_DISPLAY, "a", 8, 1, "", ""}, {EQ_DISPLAY, "b", 11, 1, "", ""}, {EQ_CONVERTER, "c", 13, 1, "", "1"}}},
        {"DISPLAY a display b", {{EQ_DISPLAY, "a", 8, 1, "", ""}, {EQ_DISPLAY, "b", 18, 1, "", ""}}},
        {"GUESS r = 1 ROOTI r = r^2 - 2 ROOTS r = r - 1",
         {{EQ_GUESS, "r", 6, 1, "", "1"}, {EQ_ROOTI, "r", 18, 1, "", "((r^2)-2)"}, {EQ_ROOTS, "r", 36, 1, "", "(r-1)"}}},
        {"METHOD euler x = 1", {{EQ_METHOD, "euler", 7, 5, "", ""}, {EQ_CONVERTER, "x", 13, 1, "", "1"}}},
        {"LIMIT x >= 0 LIMIT x <= 1",
         {{EQ_LIMIT_LOWER, "x", 6, 1, "", "0"}, {EQ_LIMIT_UPPER, "x", 19, 1, "", "1"}}},
    };
    for (const StatementCase& c : cases) expect_records(c.text, c.records);
}

// Record has no place for the span of the right side, so this test calls the parser directly.
// "RENAME time = " is 14 characters long, which puts T2 at 14.
TEST(Statements, RenameTargetSpan) {
    std::istringstream in("RENAME time = T2");
    tokenizer tk(in);
    parser p(tk);
    equation eq;
    p.parse_statement(eq);
    // An ASSERT, because the next lines dereference expr.
    ASSERT_NE(dynamic_cast<isnode*>(eq.expr.get()), nullptr);
    EXPECT_EQ(eq.expr->start, 14);
    EXPECT_EQ(eq.expr->length, 2);
    EXPECT_EQ(tk[0].kind, T_EOF);
}

struct ErrorCase {
    const char* text;
    size_t records;  // statements parsed before the error
    const char* message;
    // Where the text ends too early the span is its end with length 0, as 1 and 0 for the text
    // "x".
    int start;
    int length;
};

// An "expect" message points at the token found in place of the wanted one. "invalid integrator
// syntax" instead spans from the start of the statement through the token that broke the pattern:
// in "x(t) = x(t - dt) - (1) * dt" the second minus is at 17, so the span is 0 and 18.
TEST(Statements, Errors) {
    // The record count shows where a statement ends. "a = 1 2" gives one record, since 2 starts a
    // new statement, but "a = 1 }" gives none, because the bad character is met before the first
    // statement has returned. In "x = x + dt * (a) + b" the flow ends at its closing parenthesis,
    // so the plus is already an error of the next statement.
    const std::vector<ErrorCase> cases = {
        {"1 = x", 0, "expect 'identifier'", 0, 1},
        {"IF = 1", 0, "expect 'identifier'", 0, 2},
        {"= 1", 0, "expect 'identifier'", 0, 1},
        {"DISPLAY 1", 0, "expect 'identifier'", 8, 1},
        {"DISPLAY a, 1", 1, "expect 'identifier'", 11, 1},
        {"DISPLAY", 0, "expect 'identifier'", 7, 0},
        {"LIMIT 1 >= 0", 0, "expect 'identifier'", 6, 1},
        {"LIMIT x < 1", 0, "expect '>= or <='", 8, 1},
        {"LIMIT x = 1", 0, "expect '>= or <='", 8, 1},
        {"LIMIT x[1] >= 1", 0, "expect '>= or <='", 7, 1},
        {"METHOD 3", 0, "expect 'identifier'", 7, 1},
        {"RENAME = b", 0, "expect 'identifier'", 7, 1},
        {"RENAME a b", 0, "expect '='", 9, 1},
        {"RENAME a = 1", 0, "expect 'identifier'", 11, 1},
        {"INIT = 1", 0, "expect 'identifier'", 5, 1},
        {"GUESS 1 = 2", 0, "expect 'identifier'", 6, 1},
        {"FLOW (x) = 1", 0, "expect 'identifier'", 5, 1},
        {"INIT(x = 1", 0, "expect ')'", 7, 1},
        {"INIT x 1", 0, "expect '='", 7, 1},
        {"x 1", 0, "expect '='", 2, 1},
        {"x", 0, "expect '='", 1, 0},
        {"x(1) = 2", 0, "expect '='", 1, 1},
        {"d/2 = 1", 0, "expect '='", 1, 1},
        {"d/dt x = 1", 0, "expect '('", 5, 1},
        {"d/dt(x = 1", 0, "expect ')'", 7, 1},
        {"d/dt(x) 1", 0, "expect '='", 8, 1},
        {"x(STARTTIME = 1", 0, "expect ')'", 12, 1},
        {"x(t + dt = 1", 0, "expect ')'", 9, 1},
        {"x(t - dt) = 1", 0, "expect ')'", 4, 1},
        {"x(t + y) = 1", 0, "expect ')'", 4, 1},
        {"x(u) = 1", 0, "expect 't, t+dt, or starttime'", 2, 1},
        {"x(t) 1", 0, "expect '='", 5, 1},
        {"x(t) = y(t - dt) + (1) * dt", 0, "invalid integrator syntax", 0, 9},
        {"x(t) = x(t + dt) + (1) * dt", 0, "invalid integrator syntax", 0, 12},
        {"x(t) = x(t - dt) - (1) * dt", 0, "invalid integrator syntax", 0, 18},
        {"x(t) = x(t - dt) + 1 * dt", 0, "invalid integrator syntax", 0, 20},
        {"x(t) = x + 1", 0, "invalid integrator syntax", 0, 10},
        {"x(t) = y[1] (t - dt) + (1) * dt", 0, "invalid integrator syntax", 0, 11},
        {"x(t) = x[1] (t - dt) - (1) * dt", 0, "invalid integrator syntax", 0, 22},
        {"x(t) = 1", 0, "expect 'identifier'", 7, 1},
        {"x(t) = x(t - dt) + (1) dt", 0, "expect '*'", 23, 2},
        {"x(t) = x(t - dt) + (1) * 2", 0, "expect 'dt'", 25, 1},
        {"x(t) = x(t - dt) + (1 * dt", 0, "expect ')'", 26, 0},
        {"x = x + dt * (1", 0, "expect ')'", 15, 0},
        {"x = x + dt * (a) + b", 1, "expect 'identifier'", 17, 1},
        {"x[1", 0, "expect ']'", 3, 0},
        {"x[1..] = 2", 0, "expect 'identifier'", 5, 1},
        {"x[] = 2", 0, "expect 'identifier'", 2, 1},
        {"a = 1 2", 1, "expect 'identifier'", 6, 1},
        {"a = (1", 0, "expect ')'", 6, 0},
        {"a = 1 }", 0, "invalid character", 6, 1},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.text);
        const Outcome got = parse_all(c.text);
        // Here the ASSERT stands in the test body, so a text that parses without error ends the
        // whole table.
        ASSERT_TRUE(got.failed);
        EXPECT_EQ(got.records.size(), c.records);
        EXPECT_EQ(got.message, c.message);
        EXPECT_EQ(got.start, c.start);
        EXPECT_EQ(got.length, c.length);
    }
}

// An error inside an array right side leaves no loop indexes behind.
TEST(Statements, LoopIndexesEndWithTheRightSide) {
    // The text breaks off after i has been read as a loop index, so the exception passes through
    // the parser while the indexes are in force.
    std::istringstream in("x[1..2] = (i +");
    tokenizer tk(in);
    parser p(tk);
    equation eq;
    EXPECT_THROW(p.parse_statement(eq), xerr_parse);
    // If dims stayed above 0, a later scalar statement on the same parser would read its i as a
    // loop index.
    EXPECT_EQ(p.dims, 0);
}

}  // namespace
