// Single expressions of the equation language for the front end's parser,
// shared by the desktop program's natives and the Java-binding library's:
// parsing one whole expression, and the words the language reserves.
#pragma once
#include <memory>
#include <string>

#include "engine/enode.h"
#include "engine/tokenizer.h"

// Parses text as exactly one expression of the equation language, with the
// number format given (the engine's default for none); the caller owns the
// tree. Throws xerr_parse for a syntax error and "extra token at end of
// expression" at whatever follows a complete expression.
std::unique_ptr<enode> ParseOneExpression(const std::string& text, const tokenizer::locale* numbers = nullptr);

// Whether word is taken by the equation language: a keyword, the name of a
// builtin function or of a system symbol, in any letter case.
bool IsReservedWord(const std::string& word);
