#include <algorithm>
#include <sstream>

#include "engine/builtin.h"
#include "engine/model.h"
#include "engine/parser.h"
#include "engine/xerr.h"
#include "nodes/operators.h"
#include "parser/parse_support.h"

namespace {

template <class T>
std::unique_ptr<enode> make_binary(int start, int end, enode_link a, enode_link b) {
    return make_node<T>(start, end, std::move(a), std::move(b));
}

typedef std::unique_ptr<enode> (*binary_maker)(int, int, enode_link, enode_link);

binary_maker or_operator(int kind) { return kind == T_OR ? make_binary<fnode_or> : nullptr; }

binary_maker and_operator(int kind) { return kind == T_AND ? make_binary<fnode_and> : nullptr; }

binary_maker relation_operator(int kind) {
    switch (kind) {
    case T_EQ: return make_binary<fnode_eq>;
    case T_NE: return make_binary<fnode_neq>;
    case T_LT: return make_binary<fnode_lt>;
    case T_LE: return make_binary<fnode_lteq>;
    case T_GT: return make_binary<fnode_gt>;
    case T_GE: return make_binary<fnode_gteq>;
    default: return nullptr;
    }
}

binary_maker sum_operator(int kind) {
    switch (kind) {
    case T_PLUS: return make_binary<fnode_add>;
    case T_MINUS: return make_binary<fnode_sub>;
    default: return nullptr;
    }
}

binary_maker product_operator(int kind) {
    switch (kind) {
    case T_STAR: return make_binary<fnode_mul>;
    case T_SLASH: return make_binary<fnode_div>;
    default: return nullptr;
    }
}

// A binary node spanning its operands.
std::unique_ptr<enode> join(binary_maker make, std::unique_ptr<enode> a, std::unique_ptr<enode> b) {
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
    if (next.kind != T_EOF) throw xerr_parse("extra token at end of expression", next.start, next.length);
    return tree;
}

bool parser::is_reserved_word(const std::string& word) {
    return tokenizer::iskeyword(word) || bftable().find(word) || model::is_system_name(word);
}

std::unique_ptr<enode> parser::parse_graph() {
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
    std::unique_ptr<enode> b = parse_graph();
    const int end = end_of(*b);
    std::unique_ptr<enode> n =
        make_node<fnode_cond>(start, end, link(std::move(c)), link(std::move(a)), link(std::move(b)));
    note_height(*n, 1 + max3(hc, ha, height));
    return n;
}

// Left-associative: next { op next }.
std::unique_ptr<enode> parser::parse_binary(level_fn next, operator_table ops) {
    std::unique_ptr<enode> left = (this->*next)();
    while (binary_maker make = ops(look(0).kind)) {
        const int hl = height;
        tk->advance(1);
        std::unique_ptr<enode> right = (this->*next)();
        const int hr = height;
        left = join(make, std::move(left), std::move(right));
        note_height(*left, 1 + std::max(hl, hr));
    }
    return left;
}

std::unique_ptr<enode> parser::parse_or() { return parse_binary(&parser::parse_and, or_operator); }

std::unique_ptr<enode> parser::parse_and() { return parse_binary(&parser::parse_relation, and_operator); }

std::unique_ptr<enode> parser::parse_relation() { return parse_binary(&parser::parse_sum, relation_operator); }

std::unique_ptr<enode> parser::parse_sum() { return parse_binary(&parser::parse_product, sum_operator); }

std::unique_ptr<enode> parser::parse_product() { return parse_binary(&parser::parse_power, product_operator); }

// Right-associative: 2^3^2 is 2^9.
std::unique_ptr<enode> parser::parse_power() {
    std::unique_ptr<enode> base = parse_unary();
    if (!at(0, T_POWER)) return base;
    const int hb = height;
    tk->advance(1);
    nesting_guard guard(nesting, look(0));
    std::unique_ptr<enode> exponent = parse_power();
    std::unique_ptr<enode> n = join(make_binary<fnode_pow>, std::move(base), std::move(exponent));
    note_height(*n, 1 + std::max(hb, height));
    return n;
}

// A sign or NOT applies to a primary only: -2^2 is (-2)^2.
std::unique_ptr<enode> parser::parse_unary() {
    const token& t = look(0);
    const int kind = t.kind;
    const int start = t.start;
    if (kind != T_PLUS && kind != T_MINUS && kind != T_NOT) return parse_primary();
    tk->advance(1);
    std::unique_ptr<enode> operand = parse_primary();
    if (kind == T_PLUS) return operand;
    const int end = end_of(*operand);
    std::unique_ptr<enode> n = kind == T_MINUS ? make_node<fnode_neg>(start, end, link(std::move(operand)))
                                               : make_node<fnode_not>(start, end, link(std::move(operand)));
    note_height(*n, 1 + height);
    return n;
}
