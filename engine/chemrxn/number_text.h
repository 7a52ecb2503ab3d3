#pragma once
#include <string>

namespace chemrxn {

// A number as the standard stream writes it by default (six significant
// digits, like "%g"), independent of the process locale.
std::string number_text(double value);

}  // namespace chemrxn
