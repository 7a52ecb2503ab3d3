#pragma once
#include <string>

#include "engine/chemrxn.h"

namespace chemrxn {

// "reaction N <what>": the error of the reaction set about one reaction.
rxn_error reaction_error(int number, const std::string& what);

// The side as a parsed side; a reaction whose side is missing or of another
// kind cannot be written as equations.
const side& side_of(const rxn& r, const RCPtr<enode>& s);

}  // namespace chemrxn
