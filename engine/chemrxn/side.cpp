/*
 * Writes a side back as text, leaving out coefficients of 1; an empty side gives an empty string.
 */
#include <string>

#include "engine/chemrxn.h"

namespace chemrxn {

enode::~enode() {}

side::~side() {}

std::string side::str() const {
    std::string s;
    for (const term& t : *this) {
        if (!s.empty()) s += "+";
        if (t.coef != 1) s += std::to_string(t.coef);
        s += t.name;
    }
    return s;
}

}  // namespace chemrxn
