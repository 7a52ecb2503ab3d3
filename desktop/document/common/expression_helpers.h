// Numbers typed as expressions of the equation language, and small helpers
// that present engine values: parsing and evaluating an expression, exact
// comparison of doubles, the text of floating-point exception flags and the
// display name of a parameter.
#pragma once

#include <string>

#include "engine/tokenizer.h"

class enode;
class model;
class symbol;

// An expression tree that deletes itself when it owns it.
class ParseExpressionResult {
public:
    ParseExpressionResult() = default;
    explicit ParseExpressionResult(enode* e) : owns(e != nullptr), expression(e) {}
    ParseExpressionResult(ParseExpressionResult&& other) noexcept;
    ParseExpressionResult& operator=(ParseExpressionResult&& other) noexcept;
    ParseExpressionResult(const ParseExpressionResult&) = delete;
    ParseExpressionResult& operator=(const ParseExpressionResult&) = delete;
    ~ParseExpressionResult();

    bool owns = false;
    enode* expression = nullptr;
};

// Parses one whole expression (comments are not recognised) with the
// application's number locale, or the one given, and resolves it against
// `m`; with no model every symbol reference and every builtin that needs a
// model fails. Text after the expression raises xerr_parse "extra characters
// at end of expression" at the first extra token. Engine errors pass through.
ParseExpressionResult ParseExpression(const std::string& text, model* m);
ParseExpressionResult ParseExpression(const std::string& text, model* m, const tokenizer::locale& locale);

// The value of a constant expression; throws what ParseExpression throws.
double EvaluateExpression(const std::string& text);
double EvaluateExpression(const std::string& text, const tokenizer::locale& locale);

// True when the two values have the same bit pattern: a NaN equals itself,
// 0 and -0 differ.
bool SameDouble(double a, double b);

// Run floating-point exception flags (1 invalid, 2 overflow, 4 divide by
// zero) as "Floating-point exception(s):" followed by their names.
std::string FPExceptionMessage(int flags);

// A parameter's name in lists: "INIT X" for the initial value of a
// reservoir or difference equation (a parameter that is also a variable).
std::string SymbolDisplayName(const symbol& s);
