#pragma once
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/chemrxn.h"

namespace kestrix {

// The native side of a Java reaction list: owns one reaction set and writes
// the texts that the Java front end shows. reaction(), reactionName() and
// reactionText() raise the set's chemrxn::rxn_error for a number that does
// not exist.
class ChemicalReactionsFactory {
public:
    ChemicalReactionsFactory();

    // Parses both sides (the left first; xerr_parse on a malformed side),
    // gives a negative number the next free one and adds the reaction; returns
    // its number. rxn_error when the number is taken, or when it is the
    // largest int, after which no number would be free.
    int create(int number, const std::string& lhs, const std::string& rhs, double kf, double kr);
    bool exists(int number) const;
    // Removes the reaction when it exists.
    void remove(int number);
    int nextId() const;
    // The numbers from 1 to nextId() - 1 that exist, ascending.
    std::vector<int> numbers() const;
    std::vector<std::string> substances();

    const chemrxn::rxn& reaction(int number);
    // "1: 2A+B <--> C"
    std::string reactionName(int number);
    // The name, the rate and constant equations and the INIT and d/dt lines
    // of the reaction, each part followed by a line end.
    std::string reactionText(int number);
    // The d/dt lines of the substances first used in the reaction.
    std::string diffText(int number);

    // "INIT " name " = " the substance's initial value (six significant
    // digits); chemrxn::sub_not_found for a name that no reaction uses.
    std::string initText(const std::string& substance);
    void setInit(const std::string& substance, double value);

private:
    std::unique_ptr<chemrxn::generator> gen;
    // The numbers in the set, kept beside it so that listing them costs their
    // count, however large the numbers are.
    std::set<int> taken;
};

}  // namespace kestrix
