#pragma once
#include <string>

namespace kestrix {

// Whether word is taken by the equation language: a keyword, the name of a
// builtin function or of a system symbol, in any letter case.
bool is_reserved(const std::string& word);

}  // namespace kestrix
