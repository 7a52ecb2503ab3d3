#pragma once
#include <memory>
#include <string>

#include "engine/enode.h"
#include "engine/tokenizer.h"

namespace kestrix {

// Parses text as exactly one expression of the equation language, with the
// number format given (the engine's default for none); the caller owns the
// tree. Throws xerr_parse for a syntax error and "extra token at end of
// expression" at whatever follows a complete expression.
std::unique_ptr<enode> parse_expression(const std::string& text, const tokenizer::locale* numbers = nullptr);

}  // namespace kestrix
