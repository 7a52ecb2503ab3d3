// Parsing one expression and telling reserved words, for the parser natives
// of both engine builds.
#include "desktop/java/expression_parsing.h"

#include <sstream>

#include "engine/builtin.h"
#include "engine/model.h"
#include "engine/parser.h"
#include "engine/xerr.h"

std::unique_ptr<enode> ParseOneExpression(const std::string& text, const tokenizer::locale* numbers) {
    std::istringstream in(text);
    tokenizer tk(in, 0, numbers);
    parser p(tk);
    std::unique_ptr<enode> tree = p.parse_expr();
    const token& next = tk[0];
    if (next.kind != T_EOF) throw xerr_parse("extra token at end of expression", next.start, next.length);
    return tree;
}

bool IsReservedWord(const std::string& word) {
    return tokenizer::iskeyword(word) || bftable().find(word) || model::is_system_name(word);
}
