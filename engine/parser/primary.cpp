#include <algorithm>

#include "engine/builtin.h"
#include "engine/cstring.h"
#include "engine/parser.h"
#include "engine/xerr.h"
#include "model/name_guesses.h"
#include "parser/parse_support.h"

// Inline: asked for every reference read.
inline inode::written_name parser::guess_symbol(const std::string& name) {
    if (!guesses) return inode::written_name{name};
    return inode::written_name{name, &guesses->symbols_read(), guesses->guess(name)};
}

std::unique_ptr<enode> parser::parse_primary() {
    const token& t = look(0);
    switch (t.kind) {
    case T_NUMBER: {
        std::unique_ptr<enode> n = make_node<cnode>(t.start, end_of(t), t.value);
        note_height(*n, 1);
        tk->advance(1);
        return n;
    }
    case T_LPAREN: {
        tk->advance(1);
        std::unique_ptr<enode> e = parse_graph();
        expect(0, T_RPAREN, ")");
        tk->advance(1);
        return e;
    }
    case T_NAME:
    case T_INIT:
        return parse_name();
    case T_DATASET:
        return parse_dataset();
    default:
        throw expect_error("identifier", t);
    }
}

// Builtin call, element or whole-array reference, loop index or scalar
// reference. The keyword INIT stands for the builtin init here.
std::unique_ptr<enode> parser::parse_name() {
    const token& t = look(0);
    // The token stays in the look-ahead until it is consumed, so its text
    // is read in place; an element reference, which reads further tokens
    // before it builds its node, takes a copy.
    static const std::string init_word("init");
    const std::string& name = t.kind == T_INIT ? init_word : t.text;
    if (builtin* b = bftable().find(name)) return parse_call(*b);
    if (at(1, T_LPAREN)) throw xerr_parse("builtin does not exist", t.start, t.length);
    if (at(1, T_LBRACKET) && at(2, T_STAR) && at(3, T_RBRACKET)) {
        std::unique_ptr<enode> n = make_node<ivnode>(t.start, end_of(look(3)), guess_symbol(name));
        note_height(*n, 1);
        tk->advance(4);
        return n;
    }
    if (at(1, T_LBRACKET)) return parse_element_ref(std::string(name));
    return parse_plain_name(name);
}

// Written without parentheses a builtin is a call without arguments (PI);
// with them it has at least one argument, so PI() is refused.
std::unique_ptr<enode> parser::parse_call(builtin& b) {
    const int start = look(0).start;
    int end = end_of(look(0));
    tk->advance(1);
    enode_list args;
    height = 0;
    if (at(0, T_LPAREN)) {
        tk->advance(1);
        args = parse_list(T_RPAREN, ")");
        end = end_of(look(0));
        tk->advance(1);
    }
    const int n = static_cast<int>(args.size());
    if (n < b.minargs || (b.maxargs >= 0 && n > b.maxargs))
        throw xerr_parse("invalid # of arguments", start, end - start);
    const int h = height;
    std::unique_ptr<enode> call(b.create(args, start, end));
    note_height(*call, 1 + h);
    return call;
}

// name "[" index { sep index } "]"; the index count is checked when the
// model binds the reference.
std::unique_ptr<enode> parser::parse_element_ref(const std::string& name) {
    const int start = look(0).start;
    tk->advance(2);
    enode_list indexes = parse_list(T_RBRACKET, "]");
    const int end = end_of(look(0));
    tk->advance(1);
    std::unique_ptr<enode> n = make_node<ixnode>(start, end, guess_symbol(name), std::move(indexes));
    note_height(*n, 1 + height);
    return n;
}

// Inside the right side of an array equation i, j and k (any case) are the
// loop indexes of as many dimensions as the left side has.
std::unique_ptr<enode> parser::parse_plain_name(const std::string& name) {
    static const char* const index_names[3] = {"i", "j", "k"};
    const token& t = look(0);
    std::unique_ptr<enode> n;
    for (int d = 0; d < dims && d < 3 && !n; ++d)
        if (cstring::cmp(name, index_names[d]) == 0) n = make_node<fnode_index>(t.start, end_of(t), d);
    if (!n) n = make_node<isnode>(t.start, end_of(t), guess_symbol(name));
    note_height(*n, 1);
    tk->advance(1);
    return n;
}

// Full expressions separated by the list separator, up to the closing token,
// which is left for the caller to take. The height noted is the tallest
// item's.
enode_list parser::parse_list(int close_kind, const char* close_text) {
    enode_list items;
    items.reserve(2);
    items.push_back(link(parse_graph()));
    int tallest = height;
    while (at(0, T_SEPARATOR)) {
        tk->advance(1);
        items.push_back(link(parse_graph()));
        tallest = std::max(tallest, height);
    }
    expect(0, close_kind, close_text);
    height = tallest;
    return items;
}
