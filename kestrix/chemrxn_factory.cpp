/*
 * Keeps one reaction set together with a sorted copy of its numbers, and joins the set's equation
 * strings into display text. create() and remove() change both, so the two agree only while
 * changes go through them. numbers() reads the copy; exists() and nextId() ask the set itself.
 */
#include "kestrix/chemrxn_factory.h"

#include <climits>
#include <locale>
#include <sstream>

namespace kestrix {

namespace {

// Six significant digits, as the reaction set writes its constants.
std::string number_text(double value) {
    std::ostringstream out;
    // The classic locale keeps the decimal point and leaves out digit grouping whatever the global
    // locale is: 0.1234567 gives 0.123457.
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

}  // namespace

ChemicalReactionsFactory::ChemicalReactionsFactory() : gen(chemrxn::generator::create()) {}

int ChemicalReactionsFactory::create(int number, const std::string& lhs, const std::string& rhs, double kf,
                                     double kr) {
    chemrxn::rxn r;
    // Separate statements fix the order, so a malformed left side is reported first; the set is
    // still unchanged if either parse throws.
    r.left = chemrxn::parse(lhs);
    r.right = chemrxn::parse(rhs);
    r.number = number < 0 ? nextId() : number;
    // The next free number is the highest plus one: the largest int would
    // leave none.
    if (r.number == INT_MAX) throw chemrxn::rxn_error("reaction " + std::to_string(r.number) + " out of range");
    r.kf = kf;
    r.kr = kr;
    // The set goes first: when it refuses a number that is taken, the exception leaves the copy as
    // it was.
    gen->add(r);
    taken.insert(r.number);
    return r.number;
}

bool ChemicalReactionsFactory::exists(int number) const { return gen->exists(number); }

void ChemicalReactionsFactory::remove(int number) {
    if (!exists(number)) return;
    gen->remove(number);
    taken.erase(number);
}

int ChemicalReactionsFactory::nextId() const { return gen->nextId(); }

std::vector<int> ChemicalReactionsFactory::numbers() const {
    // Starts at 1 because create() replaces only negative numbers, so 0 can be in the set: 0, 2
    // and 5 list as 2, 5.
    return std::vector<int>(taken.lower_bound(1), taken.end());
}

std::vector<std::string> ChemicalReactionsFactory::substances() { return gen->substances(); }

const chemrxn::rxn& ChemicalReactionsFactory::reaction(int number) { return gen->get(number); }

std::string ChemicalReactionsFactory::reactionName(int number) {
    const chemrxn::rxn& r = reaction(number);
    return std::to_string(number) + ": " + r.left->str() + " <--> " + r.right->str();
}

std::string ChemicalReactionsFactory::reactionText(int number) {
    const chemrxn::rxn& r = reaction(number);
    return reactionName(number) + "\n" + r.getRateEqn() + "\n" + r.getKfEqn() + "\n" + r.getKrEqn() + "\n" +
           gen->getInitEqns(number, nullptr) + "\n" + diffText(number) + "\n";
}

std::string ChemicalReactionsFactory::diffText(int number) { return gen->getDiffEqns(number, nullptr); }

std::string ChemicalReactionsFactory::initText(const std::string& substance) {
    return "INIT " + substance + " = " + number_text(gen->getInit(substance));
}

void ChemicalReactionsFactory::setInit(const std::string& substance, double value) {
    gen->setInit(substance, value);
}

}  // namespace kestrix
