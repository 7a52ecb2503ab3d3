#pragma once
#include <memory>
#include <string>

#include "engine/enode.h"

namespace kestrix {

// Parses text as exactly one expression of the equation language, with the
// engine's default number format; the caller owns the tree. Throws
// xerr_parse for a syntax error and "extra token at end of expression" at
// whatever follows a complete expression.
std::unique_ptr<enode> parse_expression(const std::string& text);

}  // namespace kestrix
