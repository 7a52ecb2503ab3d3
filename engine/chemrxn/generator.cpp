/*
 * Writes one reaction as text: a heading in braces, its rate and constant equations, then the
 * initial-value and differential equations that the reaction set supplies.
 */
#include <string>

#include "engine/chemrxn.h"
#include "chemrxn/gen.h"
#include "chemrxn/reaction_error.h"

namespace chemrxn {

generator::~generator() {}

generator* generator::create() { return new gen; }

std::string generator::generate(int number) {
    static const char indent[] = "     ";
    const rxn& r = get(number);
    // side_of throws for a missing or foreign side, so no partial text is returned.
    std::string text = "{ " + std::to_string(number) + ": " + side_of(r, r.left).str() + " <--> " +
                       side_of(r, r.right).str() + " }\n";
    text += indent + r.getRateEqn() + "\n";
    text += indent + r.getKfEqn() + "\n";
    text += indent + r.getKrEqn() + "\n";
    text += getInitEqns(number, indent);
    return text + getDiffEqns(number, indent);
}

}  // namespace chemrxn
