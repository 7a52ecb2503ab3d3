/*
 * Runs the engine's tokenizer and parser over a string and returns the tree only when the next
 * token is the end of the text.
 */
#include "kestrix/expression.h"

#include <sstream>

#include "engine/parser.h"
#include "engine/tokenizer.h"
#include "engine/xerr.h"

namespace kestrix {

std::unique_ptr<enode> parse_expression(const std::string& text, const tokenizer::locale* numbers) {
    std::istringstream in(text);
    tokenizer tk(in, 0, numbers);
    parser p(tk);
    std::unique_ptr<enode> tree = p.parse_expr();
    const token& next = tk[0];
    if (next.kind != T_EOF) throw xerr_parse("extra token at end of expression", next.start, next.length);
    return tree;
}

}  // namespace kestrix
