/*
 * Checks the reaction sets that turn chemical reactions into model equations: the text of a side,
 * the rate and constant lines, the bookkeeping of substances across reactions, and the parser for
 * sides. The tests of sets build their sides term by term through make_side, so a fault in the
 * parser shows up in the parser's tests alone. ChemRxnSet starts each test with an empty set, and
 * ChemRxnList fills it with two linked reactions. The last test joins the steps in the order a
 * caller needs: parse, add, set initial values, generate.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/chemrxn.h"
#include "engine/xerr.h"

using chemrxn::generator;
using chemrxn::real_t;
using chemrxn::rxn;
using chemrxn::rxn_error;
using chemrxn::sub_not_found;

namespace {

static_assert(std::is_same<real_t, result_t>::value,
              "reaction constants follow the precision of the build's results");

// A side built term by term, so that the reaction set is tested apart from the
// parser.
RCPtr<chemrxn::enode> make_side(const std::vector<chemrxn::term>& terms) {
    // A side is itself a list of terms, so the terms are copied straight in. The counted pointer
    // is then returned as one to the base class, the type that rxn and parse use.
    RCPtr<chemrxn::side> s(new chemrxn::side);
    s->assign(terms.begin(), terms.end());
    return s;
}

rxn make_rxn(int number, const std::vector<chemrxn::term>& left,
             const std::vector<chemrxn::term>& right, real_t kf, real_t kr) {
    rxn r;
    r.number = number;
    r.left = make_side(left);
    r.right = make_side(right);
    r.kf = kf;
    r.kr = kr;
    return r;
}

// Returns the message of an exception of type E, or a fixed text when f returns normally, so a
// missing exception shows up as a wrong string. An exception of an unrelated type is not caught
// and fails the test.
template <class E>
std::string message_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const E& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

class ChemRxnSet : public ::testing::Test {
protected:
    std::unique_ptr<generator> set{generator::create()};
};

}  // namespace

TEST(ChemRxnSide, TextLeavesOutUnitCoefficientsAndBlanks) {
    EXPECT_EQ(make_side({{2, "A"}, {1, "B"}})->str(), "2A+B");
    EXPECT_EQ(make_side({{1, "Enzyme"}})->str(), "Enzyme");
    // Terms stay as they were written: A occurs twice and is not merged into 2A.
    EXPECT_EQ(make_side({{1, "A"}, {12, "x_1"}, {1, "A"}})->str(), "A+12x_1+A");
}

TEST(ChemRxnEquations, RateAndConstantLines) {
    // A coefficient turns into an exponent in the rate: 2A + B gives A^2*B, with no exponent where
    // the coefficient is 1.
    const rxn r = make_rxn(1, {{2, "A"}, {1, "B"}}, {{1, "C"}}, 0.5, 0.1);
    EXPECT_EQ(r.getRateEqn(), "RXN1 = K1f*A^2*B - K1r*C");
    EXPECT_EQ(r.getKfEqn(), "K1f = 0.5");
    EXPECT_EQ(r.getKrEqn(), "K1r = 0.1");
    // The reverse term is written whatever kr is.
    const rxn one_way = make_rxn(12, {{1, "X"}}, {{3, "Y"}}, 2, 0);
    EXPECT_EQ(one_way.getRateEqn(), "RXN12 = K12f*X - K12r*Y^3");
    EXPECT_EQ(one_way.getKrEqn(), "K12r = 0");
}

TEST(ChemRxnEquations, ConstantsHaveSixSignificantDigitsInBothBuilds) {
    struct Case {
        double value;
        const char* text;
    };
    // Six digits are few enough for a float to give the same text as a double. 123456 still fits
    // and stays plain, while 1234567 is rounded to 1.23457 and takes an exponent.
    const std::vector<Case> cases = {
        {1, "1"},
        {0.25, "0.25"},
        {-3, "-3"},
        {1e-5, "1e-05"},
        {0.1234567, "0.123457"},
        {123456789, "1.23457e+08"},
        {1234567, "1.23457e+06"},
        {123456, "123456"},
    };
    for (const Case& c : cases) {
        const rxn r = make_rxn(2, {{1, "A"}}, {{1, "B"}}, real_t(c.value), real_t(c.value));
        EXPECT_EQ(r.getKfEqn(), std::string("K2f = ") + c.text);
        EXPECT_EQ(r.getKrEqn(), std::string("K2r = ") + c.text);
    }
}

TEST(ChemRxnEquations, ReactionWithoutParsedSideIsRefused) {
    rxn r = make_rxn(4, {{1, "A"}}, {{1, "B"}}, 1, 1);
    // An empty pointer stands for a side that was not parsed. add must refuse it before storing
    // anything, hence the check that number 4 is still free.
    r.right = RCPtr<chemrxn::enode>();
    EXPECT_EQ(message_of<rxn_error>([&] { r.getRateEqn(); }), "reaction 4 has an invalid side");
    std::unique_ptr<generator> set(generator::create());
    EXPECT_EQ(message_of<rxn_error>([&] { set->add(r); }), "reaction 4 has an invalid side");
    EXPECT_FALSE(set->exists(4));
}

// 3: D + E <--> 2a + E is added before 1: 2A + B <--> C, so that A (written a
// in reaction 3) is first used in reaction 1 and E is a catalyst.
class ChemRxnList : public ChemRxnSet {
protected:
    void SetUp() override {
        set->add(make_rxn(3, {{1, "D"}, {1, "E"}}, {{2, "a"}, {1, "E"}}, 2, 0));
        set->add(make_rxn(1, {{2, "A"}, {1, "B"}}, {{1, "C"}}, 0.5, 0.1));
        // Initial values can be set only after the reactions are added, because a substance that
        // no reaction uses is an error. The lower-case b must reach B, and C is left out on
        // purpose so that its value stays 0.
        set->setInit("A", 1);
        set->setInit("b", 2);
        set->setInit("D", 0.5);
        set->setInit("E", 0.001);
    }
};

TEST_F(ChemRxnList, GeneratesExactText) {
    // The INIT and d/dt lines of a substance go with the lowest-numbered reaction that uses it, so
    // A appears here and not under reaction 3, and joining both texts defines it once. Its d/dt
    // line still gathers the terms of both reactions.
    EXPECT_EQ(set->generate(1),
              "{ 1: 2A+B <--> C }\n"
              "     RXN1 = K1f*A^2*B - K1r*C\n"
              "     K1f = 0.5\n"
              "     K1r = 0.1\n"
              "     INIT A = 1\n"
              "     INIT B = 2\n"
              "     INIT C = 0\n"
              "     d/dt(A) = -2*RXN1+2*RXN3\n"
              "     d/dt(B) = -RXN1\n"
              "     d/dt(C) = +RXN1\n");
    // The rate keeps this reaction's own spelling, a^2. E is used up and formed once each, which
    // adds up to 0, yet its equation is still written, so E remains a variable with a derivative.
    EXPECT_EQ(set->generate(3),
              "{ 3: D+E <--> 2a+E }\n"
              "     RXN3 = K3f*D*E - K3r*a^2*E\n"
              "     K3f = 2\n"
              "     K3r = 0\n"
              "     INIT D = 0.5\n"
              "     INIT E = 0.001\n"
              "     d/dt(D) = -RXN3\n"
              "     d/dt(E) = +0*RXN3\n");
}

TEST_F(ChemRxnList, InitAndDiffLinesTakeAnOptionalPrefix) {
    // A null prefix gives bare lines. A is missing because its lines belong to reaction 1.
    EXPECT_EQ(set->getInitEqns(3, nullptr), "INIT D = 0.5\nINIT E = 0.001\n");
    EXPECT_EQ(set->getDiffEqns(1, "> "),
              "> d/dt(A) = -2*RXN1+2*RXN3\n> d/dt(B) = -RXN1\n> d/dt(C) = +RXN1\n");
    // No substance is first used in a reaction that does not exist.
    EXPECT_EQ(set->getInitEqns(2, nullptr), "");
    EXPECT_EQ(set->getDiffEqns(2, nullptr), "");
}

TEST_F(ChemRxnList, SubstancesInAlphabeticalOrderFoundInAnyCase) {
    EXPECT_EQ(set->substances(), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
    EXPECT_EQ(set->getInit("a"), real_t(1));
    EXPECT_EQ(set->getInit("B"), real_t(2));
    EXPECT_EQ(set->getInit("c"), real_t(0));
}

TEST_F(ChemRxnList, Errors) {
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* message;
    };
    // The calls run one after another on the same set. Each has to fail without changing it, which
    // the two checks at the end of the test confirm.
    const std::vector<Case> rxn_cases = {
        {"add taken", [&] { set->add(make_rxn(1, {{1, "X"}}, {{1, "Y"}}, 9, 9)); },
         "reaction 1 already exists"},
        {"get", [&] { set->get(7); }, "reaction 7 not found"},
        {"remove", [&] { set->remove(7); }, "reaction 7 not found"},
        {"generate", [&] { set->generate(7); }, "reaction 7 not found"},
    };
    for (const Case& c : rxn_cases) EXPECT_EQ(message_of<rxn_error>(c.call), c.message) << c.what;
    const std::vector<Case> substance_cases = {
        {"getInit", [&] { set->getInit("X"); }, "Substance \"X\" not found"},
        {"setInit", [&] { set->setInit("Xy", 1); }, "Substance \"Xy\" not found"},
    };
    for (const Case& c : substance_cases)
        EXPECT_EQ(message_of<sub_not_found>(c.call), c.message) << c.what;
    // The reaction under the taken number stays as it was.
    EXPECT_EQ(set->get(1).kf, real_t(0.5));
    // X and Y of the refused reaction have not joined the five substances.
    EXPECT_EQ(set->substances().size(), 5u);
}

TEST_F(ChemRxnList, RemovalKeepsInitialValuesOfSubstancesStillInUse) {
    set->remove(1);
    EXPECT_FALSE(set->exists(1));
    // A keeps its value and the spelling it was first met with, although
    // only reaction 3, which writes it a, still uses it.
    EXPECT_EQ(set->substances(), (std::vector<std::string>{"A", "D", "E"}));
    EXPECT_EQ(set->getInit("a"), real_t(1));
    // With reaction 1 gone, reaction 3 is the first to use A and takes over its INIT and d/dt
    // lines, and the RXN1 term drops out of the sum.
    EXPECT_EQ(set->generate(3),
              "{ 3: D+E <--> 2a+E }\n"
              "     RXN3 = K3f*D*E - K3r*a^2*E\n"
              "     K3f = 2\n"
              "     K3r = 0\n"
              "     INIT A = 1\n"
              "     INIT D = 0.5\n"
              "     INIT E = 0.001\n"
              "     d/dt(A) = +2*RXN3\n"
              "     d/dt(D) = -RXN3\n"
              "     d/dt(E) = +0*RXN3\n");
    // B occurred only in reaction 1: its value went with it and comes back as 0.
    EXPECT_THROW(set->getInit("B"), sub_not_found);
    set->add(make_rxn(1, {{1, "B"}}, {{1, "D"}}, 1, 1));
    EXPECT_EQ(set->getInit("B"), real_t(0));
}

TEST_F(ChemRxnList, ChangesThroughGetAreSeen) {
    // Writes to the stored reaction without telling the set. C was used nowhere else and
    // disappears, while F appears, so the substances have to follow the reactions as they are now
    // and not as they were when added.
    set->get(1).right = make_side({{1, "F"}});
    EXPECT_EQ(set->substances(), (std::vector<std::string>{"A", "B", "D", "E", "F"}));
    EXPECT_EQ(set->getDiffEqns(1, nullptr),
              "d/dt(A) = -2*RXN1+2*RXN3\nd/dt(B) = -RXN1\nd/dt(F) = +RXN1\n");
}

TEST_F(ChemRxnSet, NextIdFollowsTheHighestNumber) {
    EXPECT_EQ(set->nextId(), 1);
    set->add(make_rxn(1, {{1, "A"}}, {{1, "B"}}, 1, 1));
    set->add(make_rxn(5, {{1, "B"}}, {{1, "C"}}, 1, 1));
    // One more than the highest number, not the lowest free one: 1 and 5 give 6 although 2 to 4
    // are free. Removing 5 brings it back to 2.
    EXPECT_EQ(set->nextId(), 6);
    set->remove(5);
    EXPECT_EQ(set->nextId(), 2);
    set->remove(1);
    EXPECT_EQ(set->nextId(), 1);
    EXPECT_TRUE(set->substances().empty());
}

TEST_F(ChemRxnSet, RepeatedTermsAddUp) {
    // A and a are one substance, so the derivative adds up 1 + 1 = 2, while the rate still
    // multiplies the two terms as they were written.
    set->add(make_rxn(1, {{1, "A"}, {1, "a"}}, {{1, "B"}}, 1, 1));
    EXPECT_EQ(set->substances(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(set->getDiffEqns(1, nullptr), "d/dt(A) = -2*RXN1\nd/dt(B) = +RXN1\n");
    EXPECT_EQ(set->get(1).getRateEqn(), "RXN1 = K1f*A*a - K1r*B");
}

TEST_F(ChemRxnSet, LargeCoefficientsDoNotOverflow) {
    // Each coefficient is the largest 32-bit signed integer. Their sum, 4294967294, needs a wider
    // type.
    set->add(make_rxn(1, {{2147483647, "A"}, {2147483647, "A"}}, {{1, "B"}}, 1, 1));
    EXPECT_EQ(set->getDiffEqns(1, nullptr), "d/dt(A) = -4294967294*RXN1\nd/dt(B) = +RXN1\n");
}

TEST(ChemRxnParse, EquivalentSpellingsGiveTheSameSide) {
    struct Case {
        const char* text;
        const char* side;
    };
    // The star and the blanks are optional, and 2.0 passes because its value is whole. Equal terms
    // are kept apart here too.
    const std::vector<Case> cases = {
        {"2A + B", "2A+B"},
        {"2*A+B", "2A+B"},
        {"2 A+B", "2A+B"},
        {"2.0A + 1*B", "2A+B"},
        {"A + A", "A+A"},
        {"  x' + 10 * Y_2 ", "x'+10Y_2"},
        // Exponents are off: 1e2A is the name e2A with coefficient 1.
        {"1e2A", "e2A"},
    };
    for (const Case& c : cases) {
        RCPtr<chemrxn::enode> s = chemrxn::parse(c.text);
        ASSERT_TRUE(s) << c.text;
        EXPECT_EQ(s->str(), c.side) << c.text;
    }
    RCPtr<chemrxn::enode> s = chemrxn::parse("3*E + f");
    // The text of a side hides a coefficient of 1, so the terms are also looked at directly. The
    // plain pointer is good only as long as s holds the side.
    const auto* terms = dynamic_cast<const chemrxn::side*>(s.get());
    ASSERT_NE(terms, nullptr);
    ASSERT_EQ(terms->size(), 2u);
    EXPECT_EQ((*terms)[0].coef, 3);
    EXPECT_EQ((*terms)[0].name, "E");
    EXPECT_EQ((*terms)[1].coef, 1);
    EXPECT_EQ((*terms)[1].name, "f");
}

TEST(ChemRxnParse, MalformedSidesNameTheOffendingText) {
    struct Case {
        const char* text;
        const char* message;
        int start;
        int length;
    };
    // The span covers just the offending token: in B + 1.5A it is the 1.5 at position 4 with
    // length 3. Where the text ends too early, the span is empty and lies at the end, as at 3 for
    // "A +". The value 3000000000 is whole but above 2147483647, and inf is read as a constant and
    // not as a name.
    const std::vector<Case> cases = {
        {"0A", "constant must be a positive integer", 0, 1},
        {"B + 1.5A", "constant must be a positive integer", 4, 3},
        {"inf A", "constant must be a positive integer", 0, 3},
        {"3000000000A", "constant must be a positive integer", 0, 10},
        {"-A", "expect 'constant or name'", 0, 1},
        {"", "expect 'constant or name'", 0, 0},
        {"A +", "expect 'constant or name'", 3, 0},
        {"A + #x", "expect 'constant or name'", 4, 2},
        {"A + if", "expect 'constant or name'", 4, 2},
        {"2 + B", "expect 'name'", 2, 1},
        {"2*", "expect 'name'", 2, 0},
        {"A B", "expect '+'", 2, 1},
        {"A * B", "expect '+'", 2, 1},
        {"A { c }", "invalid character", 2, 1},
    };
    for (const Case& c : cases) {
        try {
            chemrxn::parse(c.text);
            // Reached only when parse accepts the text. The loop goes on, so one run reports each
            // wrong row.
            ADD_FAILURE() << "no error for \"" << c.text << "\"";
        } catch (const xerr_parse& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.text;
            EXPECT_EQ(e.start, c.start) << c.text;
            EXPECT_EQ(e.length, c.length) << c.text;
        }
    }
}

TEST(ChemRxnParse, ParsedReactionGeneratesItsEquations) {
    std::unique_ptr<generator> set(generator::create());
    rxn r;
    r.number = set->nextId();
    r.left = chemrxn::parse("2 A + B");
    r.right = chemrxn::parse("C");
    r.kf = real_t(0.5);
    r.kr = real_t(0.1);
    set->add(r);
    set->setInit("A", 1);
    set->setInit("B", 2);
    // The text matches that of reaction 1 in ChemRxnList except for d/dt(A), which has no second
    // reaction to add a term. The blanks typed in "2 A + B" are gone from the heading.
    EXPECT_EQ(set->generate(1),
              "{ 1: 2A+B <--> C }\n"
              "     RXN1 = K1f*A^2*B - K1r*C\n"
              "     K1f = 0.5\n"
              "     K1r = 0.1\n"
              "     INIT A = 1\n"
              "     INIT B = 2\n"
              "     INIT C = 0\n"
              "     d/dt(A) = -2*RXN1\n"
              "     d/dt(B) = -RXN1\n"
              "     d/dt(C) = +RXN1\n");
}
