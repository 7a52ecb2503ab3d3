#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/chemrxn.h"
#include "run_support.h"

namespace {

// Mass balances hold to rounding in the double build; the float build
// stores its results in single precision.
const double BALANCE_EPS = ENGINE_DOUBLE_BUILD ? 1e-9 : 1e-6;

struct reaction {
    const char* left;
    const char* right;
    double kf;
    double kr;
};

struct init_value {
    const char* substance;
    double value;
};

struct weighted {
    const char* substance;
    double weight;
};

// A conserved combination of concentrations.
struct balance {
    std::vector<weighted> terms;
    double total;
};

struct rxn_case {
    const char* name;
    std::vector<reaction> reactions;
    std::vector<init_value> inits;
    std::vector<balance> balances;
};

// The equations of the reactions, numbered from 1, as one model text.
std::string reaction_text(const rxn_case& c) {
    std::unique_ptr<chemrxn::generator> set(chemrxn::generator::create());
    for (const reaction& r : c.reactions) {
        chemrxn::rxn x;
        x.number = set->nextId();
        x.left = chemrxn::parse(r.left);
        x.right = chemrxn::parse(r.right);
        x.kf = chemrxn::real_t(r.kf);
        x.kr = chemrxn::real_t(r.kr);
        set->add(x);
    }
    for (const init_value& i : c.inits) set->setInit(i.substance, chemrxn::real_t(i.value));
    std::string text;
    for (size_t n = 1; n <= c.reactions.size(); ++n) text += set->generate(int(n));
    return text;
}

double sum_at(model_run& run, int row, const balance& b) {
    double s = 0;
    for (const weighted& t : b.terms) s += t.weight * double(run.at(row, t.substance));
    return s;
}

// The generated equations compile and run as a model; under mass-action
// kinetics every atom balance is a sum of reservoirs whose flows cancel.
TEST(ChemRxnRun, GeneratedEquationsConserveMass) {
    const std::vector<rxn_case> cases = {
        {"A + B <-> C",
         {{"A + B", "C", 2, 0.5}},
         {{"A", 1}, {"B", 0.5}},
         {{{{"A", 1}, {"C", 1}}, 1}, {{{"B", 1}, {"C", 1}}, 0.5}}},
        {"A + B <-> C, C <-> 2D",
         {{"A + B", "C", 2, 0.5}, {"C", "2D", 1, 0.25}},
         {{"A", 1}, {"B", 0.75}},
         // D carries half a C each.
         {{{{"A", 1}, {"C", 1}, {"D", 0.5}}, 1}, {{{"B", 1}, {"C", 1}, {"D", 0.5}}, 0.75}}},
    };
    for (const rxn_case& c : cases) {
        const std::string text = reaction_text(c) + "STOPTIME = 20\nDT = 0.01\nDTOUT = 0.5\n";
        std::vector<std::string> stored = {"TIME", "A", "B", "C"};
        if (c.reactions.size() > 1) stored.push_back("D");
        model_run run(text, stored);
        ASSERT_TRUE(run.run()) << c.name;
        EXPECT_EQ(run.info.fpflags, 0) << c.name;
        ASSERT_EQ(run.out.rows, 41) << c.name;
        for (int row = 0; row < run.out.rows; ++row) {
            for (const balance& b : c.balances)
                EXPECT_NEAR(sum_at(run, row, b), b.total, BALANCE_EPS * b.total) << c.name << " row " << row;
        }
    }
}

// A + B <-> C settles where the forward and reverse rates are equal.
TEST(ChemRxnRun, ReversibleReactionReachesEquilibrium) {
    const rxn_case c = {"A + B <-> C", {{"A + B", "C", 2, 0.5}}, {{"A", 1}, {"B", 0.5}}, {}};
    model_run run(reaction_text(c) + "STOPTIME = 30\nDT = 0.01\n", {"A", "B", "C"});
    ASSERT_TRUE(run.run());
    const double a = run.value("A");
    const double b = run.value("B");
    const double cc = run.value("C");
    // 2(1 - c)(0.5 - c) = 0.5 c.
    const double expected = (3.5 - std::sqrt(3.5 * 3.5 - 8)) / 4;
    EXPECT_NEAR(cc, expected, 1e-9);
    EXPECT_NEAR(2 * a * b, 0.5 * cc, 1e-9);
    EXPECT_NEAR(double(run.last("C")), expected, ENGINE_DOUBLE_BUILD ? 1e-9 : 1e-6);
}

}  // namespace
