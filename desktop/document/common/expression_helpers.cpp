// Expressions typed into dialogs, through the engine's tokenizer and parser.
#include "desktop/document/common/expression_helpers.h"

#include <cstring>
#include <memory>
#include <sstream>

#include "desktop/document/common/app_services.h"
#include "engine/enode.h"
#include "engine/parser.h"
#include "engine/symbol.h"
#include "engine/xerr.h"
#include "platform/ui/resource_table.h"
#include "resources/resource_ids.h"

// Turns typed text into an engine expression tree, a number or a short display text. The overloads
// without a locale supply the application's and hand over to those that take one; evaluation
// parses with no model, so only constant expressions succeed. Failures leave as exceptions. A
// result that was moved from holds null and owns nothing, so a tree keeps one owner.
ParseExpressionResult::ParseExpressionResult(ParseExpressionResult&& other) noexcept
    : owns(other.owns), expression(other.expression) {
    other.owns = false;
    other.expression = nullptr;
}

ParseExpressionResult& ParseExpressionResult::operator=(ParseExpressionResult&& other) noexcept {
    // Without this test a self-assignment would delete the tree and then clear the pointer to it.
    if (this != &other) {
        if (owns) delete expression;
        owns = other.owns;
        expression = other.expression;
        other.owns = false;
        other.expression = nullptr;
    }
    return *this;
}

ParseExpressionResult::~ParseExpressionResult() {
    if (owns) delete expression;
}

ParseExpressionResult ParseExpression(const std::string& text, model* m) {
    return ParseExpression(text, m, CurrentNumberLocale());
}

ParseExpressionResult ParseExpression(const std::string& text, model* m, const tokenizer::locale& locale) {
    std::istringstream in(text);
    tokenizer tk(in, tokenizer::NO_COMMENTS, &locale);
    parser p(tk);
    std::unique_ptr<enode> e = p.parse_expr();
    // The parser can return with text left over: after "2 3" the token waiting here is the 3, and
    // its place becomes the error's span.
    const token& next = tk[0];
    if (next.kind != T_EOF) throw xerr_parse("extra characters at end of expression", next.start, next.length);
    // The unique_ptr still owns the tree here, so a throw from resolve frees it; ownership moves
    // to the result only afterwards.
    e->resolve(m, nullptr, nullptr, nullptr);
    return ParseExpressionResult(e.release());
}

double EvaluateExpression(const std::string& text) {
    return EvaluateExpression(text, CurrentNumberLocale());
}

double EvaluateExpression(const std::string& text, const tokenizer::locale& locale) {
    ParseExpressionResult r = ParseExpression(text, nullptr, locale);
    return r.expression->eval();
}

bool SameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string FPExceptionMessage(int flags) {
    static const struct {
        int bit;
        ui::ResourceId text;
    } kNames[] = {{1, IDS_FP_INVALID}, {2, IDS_FP_OVERFLOW}, {4, IDS_FP_DIVIDE_BY_ZERO}};
    std::string text = ui::LoadString(IDS_FP_EXCEPTIONS);
    // Each bit is tested separately: flags 5 appends the texts for 1 and 4, in table order, and
    // bits outside the table add nothing.
    for (const auto& name : kNames)
        if (flags & name.bit) text += ui::LoadString(name.text);
    return text;
}

std::string SymbolDisplayName(const symbol& s) {
    return (s.flags & S_VARIABLE) ? "INIT " + s.name : s.name;
}
