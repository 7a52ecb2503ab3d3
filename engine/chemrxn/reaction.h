#pragma once
// What the reaction set's parts share: the reaction errors, the sides of a
// reaction as parsed, and numbers written without the process locale.
#include <string>

#include "engine/chemrxn.h"

namespace chemrxn {

// "reaction N <what>": the error of the reaction set about one reaction.
rxn_error reaction_error(int number, const std::string& what);

// The side as a parsed side; a reaction whose side is missing or of another
// kind cannot be written as equations.
const side& side_of(const rxn& r, const RCPtr<enode>& s);

// A number as the standard stream writes it by default (six significant
// digits, like "%g"), independent of the process locale.
std::string number_text(double value);

}  // namespace chemrxn
