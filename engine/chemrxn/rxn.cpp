/*
 * Writes a reaction's mass-action rate equation and the equations of its two constants; one helper
 * builds the constant names, so the three texts agree on them.
 */
#include <string>

#include "engine/chemrxn.h"
#include "chemrxn/number_text.h"
#include "chemrxn/reaction_error.h"

namespace chemrxn {

namespace {

// The mass-action product of one side: *A^2*B for 2A+B.
std::string mass_action(const side& s) {
    std::string out;
    for (const term& t : s) {
        // The leading star joins each factor to the constant name that the caller puts in front.
        out += "*" + t.name;
        if (t.coef != 1) out += "^" + std::to_string(t.coef);
    }
    return out;
}

std::string constant_name(int number, const char* direction) {
    return "K" + std::to_string(number) + direction;
}

}  // namespace

// Reaction 1 with sides 2A+B and C gives RXN1 = K1f*A^2*B - K1r*C.
std::string rxn::getRateEqn() const {
    return "RXN" + std::to_string(number) + " = " + constant_name(number, "f") +
           mass_action(side_of(*this, left)) + " - " + constant_name(number, "r") +
           mass_action(side_of(*this, right));
}

std::string rxn::getKfEqn() const { return constant_name(number, "f") + " = " + number_text(kf); }

std::string rxn::getKrEqn() const { return constant_name(number, "r") + " = " + number_text(kr); }

}  // namespace chemrxn
