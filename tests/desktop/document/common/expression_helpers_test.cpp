// Expressions typed into dialogs: parsing, evaluation, extra text, the number
// locale, and the small value helpers.
#include "desktop/document/common/expression_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/enode.h"
#include "engine/model.h"
#include "engine/symbol.h"
#include "tests/support/engine/engine_helpers.h"

namespace {

// Each test gives text to the expression helpers and checks either the number returned or the
// parse error thrown, with its message, start and length. The two locales name the decimal point
// first and the list separator second, so a comma separates arguments under kPoint but belongs to
// the number under kComma. The tests that need names such as K or X compile a small model first,
// because a name has no value without one.
const tokenizer::locale kPoint{'.', ','};
const tokenizer::locale kComma{',', ';'};

TEST(EvaluateExpression, ConstantExpressions) {
    EXPECT_EQ(EvaluateExpression("2*(3+4)", kPoint), 14.0);
    EXPECT_EQ(EvaluateExpression("  -1.5e1 ", kPoint), -15.0);
    EXPECT_EQ(EvaluateExpression("max(1, 2)", kPoint), 2.0);
    EXPECT_EQ(EvaluateExpression("2*(3+4)"), 14.0);  // without an application: '.' and ','
}

TEST(EvaluateExpression, CommaLocale) {
    EXPECT_EQ(EvaluateExpression("1,5", kComma), 1.5);
    // The comma is part of 1.5 and the semicolon separates the arguments, so this is max(1.5, 2) =
    // 2.
    EXPECT_EQ(EvaluateExpression("max(1,5; 2)", kComma), 2.0);
}

TEST(EvaluateExpression, ExtraTextIsRefusedAtItsFirstToken) {
    caught_error e = error_of([] { EvaluateExpression("1+2 3", kPoint); });
    EXPECT_EQ(e.message, "extra characters at end of expression");
    EXPECT_TRUE(e.parse);
    // Offsets count from zero and include spaces: the stray 3 in "1+2 3" stands at index 4.
    EXPECT_EQ(e.start, 4);
    EXPECT_EQ(e.length, 1);
    // A comment opener is an ordinary character here.
    e = error_of([] { EvaluateExpression("1 {two}", kPoint); });
    EXPECT_TRUE(e.parse);
    EXPECT_EQ(e.start, 2);
}

TEST(EvaluateExpression, EngineErrorsPassThrough) {
    // No model is passed, so x cannot be resolved and the error points at it, at index 0.
    caught_error e = error_of([] { EvaluateExpression("x+1", kPoint); });
    EXPECT_TRUE(e.parse);
    EXPECT_EQ(e.start, 0);
    EXPECT_NE(e.message, "<no error>");
    e = error_of([] { EvaluateExpression("2*(3", kPoint); });
    EXPECT_TRUE(e.parse);
    EXPECT_NE(e.message, "<no error>");
}

TEST(ParseExpression, ResolvesAgainstAModel) {
    std::unique_ptr<model> m = compile("K = 3\nX' = -K*X\nINIT X = 5\n");
    ParseExpressionResult r = ParseExpression("K*2", m.get(), kPoint);
    ASSERT_TRUE(r.owns);
    EXPECT_EQ(r.expression->eval(), 6.0);
    // The owns flag decides who frees the expression. A move has to clear both flag and pointer in
    // the source, or two results would own one expression.
    ParseExpressionResult moved(std::move(r));
    EXPECT_FALSE(r.owns);
    EXPECT_EQ(r.expression, nullptr);
    EXPECT_TRUE(moved.owns);
}

TEST(SameDouble, ComparesBitPatterns) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(SameDouble(nan, nan));
    // Here == would give the opposite answers: it calls 0.0 and -0.0 equal and a NaN unequal to
    // itself.
    EXPECT_FALSE(SameDouble(0.0, -0.0));
    EXPECT_TRUE(SameDouble(1.5, 1.5));
    EXPECT_FALSE(SameDouble(1.5, std::nextafter(1.5, 2.0)));
}

TEST(FPExceptionMessage, NamesTheFlagsInOrder) {
    const struct {
        int flags;
        const char* text;
    } cases[] = {
        {0, "Floating-point exception(s):"},
        {1, "Floating-point exception(s): invalid"},
        {6, "Floating-point exception(s): overflow divide by zero"},
        {7, "Floating-point exception(s): invalid overflow divide by zero"},
        {8, "Floating-point exception(s):"},
    };
    // The flags are bits: 6 is 2 + 4 and gives two names, 7 adds bit 1, whose name comes first,
    // and 8 has no name, so only the heading remains.
    for (const auto& c : cases) EXPECT_EQ(FPExceptionMessage(c.flags), c.text) << c.flags;
}

TEST(SymbolDisplayName, InitialValuesOfVariablesArePrefixed) {
    std::unique_ptr<model> m = compile("K = 3\nX' = -K*X\nINIT X = 5\n");
    const symbol& x = m->symbols[size_t(m->find("X"))];
    const symbol& k = m->symbols[size_t(m->find("K"))];
    EXPECT_EQ(SymbolDisplayName(x), "INIT X");
    EXPECT_EQ(SymbolDisplayName(k), "K");
}

}  // namespace
