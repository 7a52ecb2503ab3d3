/*
 * Turns tokens into an expression tree by recursive descent. A full expression enters at
 * parse_graph(), which reads a GRAPH table, an IF or a chain of binary operators; the chain's
 * operands are powers, whose operands are primaries with an optional sign or NOT. Each parsing
 * method leaves the height of the tree it returns in the shared member height, so a caller with
 * several subtrees must copy it before parsing the next one. note_height() then records the new
 * node's height and refuses a tree that is too tall.
 */
#include <algorithm>
#include <sstream>

#include "engine/builtin.h"
#include "engine/model.h"
#include "engine/parser.h"
#include "engine/xerr.h"
#include "nodes/operators.h"
#include "parser/parse_support.h"

namespace {

// Gives every operator's node type the same function signature, so that binary_operator() can
// return any of them as a plain pointer.
template <class T>
std::unique_ptr<enode> make_binary(int start, int end, enode_link a, enode_link b) {
    return make_node<T>(start, end, std::move(a), std::move(b));
}

typedef std::unique_ptr<enode> (*binary_maker)(int, int, enode_link, enode_link);

// The binary operators' levels, loosest first: or, and, the relations,
// sums, products.
const int OR_LEVEL = 1, AND_LEVEL = 2, RELATION_LEVEL = 3, SUM_LEVEL = 4, PRODUCT_LEVEL = 5;

// The maker of a binary operator token's node, its level into `level`;
// null for a token that is none of them.
binary_maker binary_operator(int kind, int& level) {
    switch (kind) {
    case T_OR: level = OR_LEVEL; return make_binary<fnode_or>;
    case T_AND: level = AND_LEVEL; return make_binary<fnode_and>;
    case T_EQ: level = RELATION_LEVEL; return make_binary<fnode_eq>;
    case T_NE: level = RELATION_LEVEL; return make_binary<fnode_neq>;
    case T_LT: level = RELATION_LEVEL; return make_binary<fnode_lt>;
    case T_LE: level = RELATION_LEVEL; return make_binary<fnode_lteq>;
    case T_GT: level = RELATION_LEVEL; return make_binary<fnode_gt>;
    case T_GE: level = RELATION_LEVEL; return make_binary<fnode_gteq>;
    case T_PLUS: level = SUM_LEVEL; return make_binary<fnode_add>;
    case T_MINUS: level = SUM_LEVEL; return make_binary<fnode_sub>;
    case T_STAR: level = PRODUCT_LEVEL; return make_binary<fnode_mul>;
    case T_SLASH: level = PRODUCT_LEVEL; return make_binary<fnode_div>;
    default: return nullptr;
    }
}

// A binary node spanning its operands.
std::unique_ptr<enode> join(binary_maker make, std::unique_ptr<enode> a, std::unique_ptr<enode> b) {
    // The span is read first, because link() takes the subtrees away from a and b.
    const int start = a->start;
    const int end = end_of(*b);
    return make(start, end, link(std::move(a)), link(std::move(b)));
}

int max3(int a, int b, int c) { return std::max(a, std::max(b, c)); }

}  // namespace

std::unique_ptr<enode> parser::parse_expr() { return parse_graph(); }

std::unique_ptr<enode> parser::parse_one_expression(const std::string& text, const tokenizer::locale* numbers) {
    std::istringstream in(text);
    tokenizer tk(in, 0, numbers);
    parser p(tk);
    std::unique_ptr<enode> tree = p.parse_expr();
    const token& next = tk[0];
    // Parsing stops quietly at the first token that cannot continue the expression; without this
    // check "2 3" would pass as 2.
    if (next.kind != T_EOF) throw xerr_parse("extra token at end of expression", next.start, next.length);
    return tree;
}

bool parser::is_reserved_word(const std::string& word) {
    return tokenizer::iskeyword(word) || bftable().find(word) || model::is_system_name(word);
}

std::unique_ptr<enode> parser::parse_graph() {
    // Parentheses, arguments, indexes and IF branches all come back through here, so this guard
    // bounds their recursion.
    nesting_guard guard(nesting, look(0));
    if (at(0, T_GRAPH)) return parse_graph_table();
    return parse_cond();
}

std::unique_ptr<enode> parser::parse_cond() {
    if (!at(0, T_IF)) return parse_or();
    const int start = look(0).start;
    tk->advance(1);
    std::unique_ptr<enode> c = parse_graph();
    const int hc = height;
    expect(0, T_THEN, "then");
    tk->advance(1);
    std::unique_ptr<enode> a = parse_graph();
    const int ha = height;
    expect(0, T_ELSE, "else");
    tk->advance(1);
    // The else branch is a full expression and takes all that follows: IF a THEN b ELSE c + 1 adds
    // 1 to c only.
    std::unique_ptr<enode> b = parse_graph();
    const int end = end_of(*b);
    std::unique_ptr<enode> n =
        make_node<fnode_cond>(start, end, link(std::move(c)), link(std::move(a)), link(std::move(b)));
    note_height(*n, 1 + max3(hc, ha, height));
    return n;
}

// Left-associative levels from `lowest` up: power { op level }, each
// operator's right operand read at the next tighter level. The trees (and
// their heights) are those of one function per level, each calling the
// next, without descending through every level for every operand.
std::unique_ptr<enode> parser::parse_binary(int lowest) {
    std::unique_ptr<enode> left = parse_power();
    int level = 0;
    while (binary_maker make = binary_operator(look(0).kind, level)) {
        // The looser operator stays unconsumed for the caller. In 8 - 3 - 2 the right operand is
        // read at level 5 and stops at the second minus (level 4), so the loop builds (8 - 3) - 2;
        // in 2 + 3 * 4 the star passes, and 3 * 4 becomes the right operand.
        if (level < lowest) break;
        const int hl = height;
        tk->advance(1);
        std::unique_ptr<enode> right = parse_binary(level + 1);
        const int hr = height;
        left = join(make, std::move(left), std::move(right));
        // A left-leaning chain grows by one level per operator: a + b + c + d has height 4.
        note_height(*left, 1 + std::max(hl, hr));
    }
    return left;
}

std::unique_ptr<enode> parser::parse_or() { return parse_binary(OR_LEVEL); }

std::unique_ptr<enode> parser::parse_and() { return parse_binary(AND_LEVEL); }

std::unique_ptr<enode> parser::parse_relation() { return parse_binary(RELATION_LEVEL); }

std::unique_ptr<enode> parser::parse_sum() { return parse_binary(SUM_LEVEL); }

std::unique_ptr<enode> parser::parse_product() { return parse_binary(PRODUCT_LEVEL); }

// Right-associative: 2^3^2 is 2^9.
std::unique_ptr<enode> parser::parse_power() {
    std::unique_ptr<enode> base = parse_unary();
    if (!at(0, T_POWER)) return base;
    const int hb = height;
    tk->advance(1);
    // A chain of powers recurses without passing through parse_graph(), so it needs a guard of its
    // own.
    nesting_guard guard(nesting, look(0));
    std::unique_ptr<enode> exponent = parse_power();
    std::unique_ptr<enode> n = join(make_binary<fnode_pow>, std::move(base), std::move(exponent));
    note_height(*n, 1 + std::max(hb, height));
    return n;
}

// A sign or NOT applies to a primary only: -2^2 is (-2)^2.
std::unique_ptr<enode> parser::parse_unary() {
    const token& t = look(0);
    // Copied out because t refers to the look-ahead, which advance() moves on.
    const int kind = t.kind;
    const int start = t.start;
    if (kind != T_PLUS && kind != T_MINUS && kind != T_NOT) return parse_primary();
    tk->advance(1);
    // Reading a primary allows one sign only: --2 is refused, while 2^-1 works because the
    // exponent starts with parse_unary() again.
    std::unique_ptr<enode> operand = parse_primary();
    // A plus leaves no node, so the tree's span and height are the operand's own.
    if (kind == T_PLUS) return operand;
    const int end = end_of(*operand);
    std::unique_ptr<enode> n = kind == T_MINUS ? make_node<fnode_neg>(start, end, link(std::move(operand)))
                                               : make_node<fnode_not>(start, end, link(std::move(operand)));
    note_height(*n, 1 + height);
    return n;
}
