#pragma once
#include <string>
#include <vector>

class model;

namespace kestrix {

// One entry of a parameter text: a symbol index and its new value.
struct param_entry {
    int index;
    double value;
};

// The entries of a text written "index$value!" one after another (for example
// "9$0.5!12$3!"), in order; a last entry may lack its "!". An entry whose
// index is not a decimal integer, or whose value is not a number ("." decimal
// point), is left out rather than read as 0. Blanks around either part are
// allowed.
std::vector<param_entry> parse_param_entries(const std::string& text);

// Gives each entry that names a parameter of m its value, left to right, so a
// later entry for the same index wins; other entries change nothing.
void commit_params(model& m, const std::string& text);

}  // namespace kestrix
