/*
 * Checks that a reaction factory turns typed reactions such as "2A + B" and "C" into rate
 * equations, INIT lines and d/dt lines, and that it keeps its numbering and its list of substances
 * right as reactions come and go. The tests share a fixture that already holds reaction 1, so the
 * numbers, substances and equations they expect include it. Substances come into being through the
 * reactions that name them, so a reaction has to be created before an initial value can be set.
 */
#include "kestrix/chemrxn_factory.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/chemrxn.h"
#include "engine/xerr.h"

namespace {

using kestrix::ChemicalReactionsFactory;

// 1: 2A + B <--> C (kf 0.5, kr 0.1) with A = 1, B = 2.
class ChemicalReactionsFactoryTest : public ::testing::Test {
protected:
    // Passing -1 lets the factory pick the number, which is 1 while it is empty. Setting "b"
    // reaches the substance B, so lookup ignores case.
    void SetUp() override {
        ASSERT_EQ(f.create(-1, "2A + B", "C", 0.5, 0.1), 1);
        f.setInit("A", 1);
        f.setInit("b", 2);
    }
    ChemicalReactionsFactory f;
};

TEST_F(ChemicalReactionsFactoryTest, WritesTheEquationsOfAReaction) {
    const chemrxn::rxn& r = f.reaction(1);
    EXPECT_EQ(r.left->str(), "2A+B");
    EXPECT_EQ(r.right->str(), "C");
    // Coefficients on the left become exponents in the rate, so 2A gives A^2, and multipliers in
    // the d/dt lines, so A loses 2*RXN1.
    EXPECT_EQ(r.getRateEqn(), "RXN1 = K1f*A^2*B - K1r*C");
    EXPECT_EQ(r.getKfEqn(), "K1f = 0.5");
    EXPECT_EQ(r.getKrEqn(), "K1r = 0.1");
    EXPECT_EQ(f.reactionName(1), "1: 2A+B <--> C");
    EXPECT_EQ(f.diffText(1), "d/dt(A) = -2*RXN1\nd/dt(B) = -RXN1\nd/dt(C) = +RXN1\n");
    // The INIT and d/dt blocks end in their own line feeds; each part of the
    // text gets one more.
    EXPECT_EQ(f.reactionText(1),
              "1: 2A+B <--> C\n"
              "RXN1 = K1f*A^2*B - K1r*C\n"
              "K1f = 0.5\n"
              "K1r = 0.1\n"
              "INIT A = 1\nINIT B = 2\nINIT C = 0\n"
              "\n"
              "d/dt(A) = -2*RXN1\nd/dt(B) = -RXN1\nd/dt(C) = +RXN1\n"
              "\n");
}

TEST_F(ChemicalReactionsFactoryTest, KeepsConstantsAndInitialValuesInDoublePrecision) {
    ASSERT_EQ(f.create(-1, "C", "D", 0.1, 1234567.0), 2);
    EXPECT_EQ(f.reaction(2).kf, 0.1);  // not 0.1f
    EXPECT_EQ(f.reaction(2).kr, 1234567.0);
    // Only the text is rounded, to six significant digits: 1234567 prints as 1.23457e+06 while kr
    // keeps the exact value.
    EXPECT_EQ(f.reaction(2).getKrEqn(), "K2r = 1.23457e+06");
    f.setInit("D", 0.25);
    EXPECT_EQ(f.initText("D"), "INIT D = 0.25");
    EXPECT_EQ(f.initText("a"), "INIT a = 1");  // the name as asked for
    f.setInit("C", 1.0 / 3);
    EXPECT_EQ(f.initText("C"), "INIT C = 0.333333");
}

TEST_F(ChemicalReactionsFactoryTest, NumbersReactionsAndListsThem) {
    // The next number is the highest in use plus one, so 5 moves it to 6, filling the gap at 3
    // leaves it there, and -1 then takes 6.
    EXPECT_EQ(f.create(5, "A + E", "B + E", 1, 1), 5);
    EXPECT_EQ(f.nextId(), 6);
    EXPECT_EQ(f.create(3, "B", "2 D", 2, 0), 3);
    EXPECT_EQ(f.create(-1, "D", "A", 1, 1), 6);
    EXPECT_EQ(f.numbers(), (std::vector<int>{1, 3, 5, 6}));
    EXPECT_EQ(f.substances(), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
    // B is first used in reaction 1, so its line stays there and lists its
    // reactions in order; the catalyst E nets 0.
    EXPECT_EQ(f.diffText(1), "d/dt(A) = -2*RXN1-RXN5+RXN6\nd/dt(B) = -RXN1-RXN3+RXN5\nd/dt(C) = +RXN1\n");
    // D gains 2 in reaction 3 and loses 1 in reaction 6; both terms stand under reaction 3.
    EXPECT_EQ(f.diffText(3), "d/dt(D) = +2*RXN3-RXN6\n");
    EXPECT_EQ(f.diffText(5), "d/dt(E) = +0*RXN5\n");
    EXPECT_EQ(f.reactionName(3), "3: B <--> 2D");
}

TEST_F(ChemicalReactionsFactoryTest, RemovesReactionsAndTheirSubstances) {
    ASSERT_EQ(f.create(-1, "C", "X", 1, 1), 2);
    f.setInit("X", 4);
    // C stays because reaction 2 still uses it, while A and B go with their last reaction.
    f.remove(1);
    EXPECT_FALSE(f.exists(1));
    EXPECT_EQ(f.numbers(), std::vector<int>{2});
    EXPECT_EQ(f.nextId(), 3);
    EXPECT_EQ(f.substances(), (std::vector<std::string>{"C", "X"}));
    EXPECT_THROW(f.initText("A"), chemrxn::sub_not_found);
    f.remove(1);  // gone already: nothing happens
    f.remove(2);
    EXPECT_TRUE(f.numbers().empty());
    EXPECT_TRUE(f.substances().empty());
    EXPECT_EQ(f.nextId(), 1);
    // A substance that comes back starts at 0 again.
    ASSERT_EQ(f.create(-1, "X", "Y", 1, 1), 1);
    EXPECT_EQ(f.initText("X"), "INIT X = 0");
}

TEST_F(ChemicalReactionsFactoryTest, ListsLargeNumbersWithoutWalkingTheGaps) {
    // Trying each number up to the highest would take two billion steps here.
    ASSERT_EQ(f.create(2000000000, "A", "B", 1, 1), 2000000000);
    EXPECT_EQ(f.numbers(), (std::vector<int>{1, 2000000000}));
    EXPECT_EQ(f.nextId(), 2000000001);
}

TEST_F(ChemicalReactionsFactoryTest, RefusesBadReactionsAndAddsNothing) {
    struct Case {
        int number;
        const char* lhs;
        const char* rhs;
        const char* message;
    };
    // INT_MAX is refused as a number; the highest plus one would not fit an int after it.
    const std::vector<Case> cases = {
        {-1, "A +", "C", "expect 'constant or name'"},
        {-1, "A", "1.5B", "constant must be a positive integer"},
        {-1, "A B", "C", "expect '+'"},
        {1, "A", "C", "reaction 1 already exists"},
        {INT_MAX, "A", "C", "reaction 2147483647 out of range"},
    };
    for (const Case& c : cases) {
        try {
            f.create(c.number, c.lhs, c.rhs, 1, 1);
            // ADD_FAILURE does not stop the test, so the remaining cases still run.
            ADD_FAILURE() << c.lhs << " <--> " << c.rhs << " was accepted";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.lhs << " <--> " << c.rhs;
        }
    }
    EXPECT_THROW(f.create(-1, "2*", "C", 1, 1), xerr_parse);
    // The refused calls must leave no trace: reaction 1 is still alone and the next number is
    // still 2.
    EXPECT_EQ(f.numbers(), std::vector<int>{1});
    EXPECT_EQ(f.nextId(), 2);
    EXPECT_EQ(f.reactionName(1), "1: 2A+B <--> C");
}

TEST_F(ChemicalReactionsFactoryTest, ReportsUnknownNamesAndNumbers) {
    try {
        f.setInit("Q", 1);
        ADD_FAILURE() << "unknown substance accepted";
    } catch (const chemrxn::sub_not_found& e) {
        EXPECT_STREQ(e.what(), "Substance \"Q\" not found");
    }
    EXPECT_THROW(f.initText("Q"), chemrxn::sub_not_found);
    EXPECT_THROW(f.reactionName(2), chemrxn::rxn_error);
    EXPECT_THROW(f.reactionText(2), chemrxn::rxn_error);
    // Unlike the name and the full text, the d/dt text of an unknown number is empty rather than
    // an error.
    EXPECT_EQ(f.diffText(2), "");
}

}  // namespace
