#include "engine/chemrxn.h"
#include "chemrxn/reaction_error.h"

namespace chemrxn {

// Out-of-line destructors emit the type information once, exported, so that
// a client's catch matches what the library throws.
rxn_error::~rxn_error() {}

sub_not_found::~sub_not_found() {}

rxn_error reaction_error(int number, const std::string& what) {
    return rxn_error("reaction " + std::to_string(number) + " " + what);
}

const side& side_of(const rxn& r, const RCPtr<enode>& s) {
    const side* p = dynamic_cast<const side*>(s.get());
    if (!p) throw reaction_error(r.number, "has an invalid side");
    return *p;
}

}  // namespace chemrxn
