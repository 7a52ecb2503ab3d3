#include "engine/parser.h"
#include "engine/xerr.h"
#include "parser/parse_support.h"

namespace {

void set_lhs(lhs& l, const token& t) {
    l.name = t.text;
    l.start = t.start;
    l.length = t.length;
}

}  // namespace

// The statement keywords come first, so no statement can define a name that
// is a keyword.
void parser::parse_statement(equation& eq) {
    if (display_open) return parse_display_item(eq);
    switch (look(0).kind) {
    case T_DISPLAY:
        tk->advance(1);
        display_open = 1;
        return parse_display_item(eq);
    case T_LIMIT: return parse_limit(eq);
    case T_METHOD: return parse_method(eq);
    case T_RENAME: return parse_rename(eq);
    case T_INIT: return parse_keyword_statement(eq, EQ_INIT);
    case T_FLOW: return parse_keyword_statement(eq, EQ_FLOW);
    case T_NEXT: return parse_keyword_statement(eq, EQ_NEXT);
    case T_GUESS: return parse_keyword_statement(eq, EQ_GUESS);
    case T_ROOTI: return parse_keyword_statement(eq, EQ_ROOTI);
    case T_ROOTS: return parse_keyword_statement(eq, EQ_ROOTS);
    case T_NAME: return parse_name_statement(eq);
    default: throw expect_error("identifier", look(0));
    }
}

// One name of a DISPLAY list per call; a separator after it keeps the list
// open into the next call.
void parser::parse_display_item(equation& eq) {
    expect(0, T_NAME, "identifier");
    eq.kind = EQ_DISPLAY;
    set_lhs(eq.lhs, look(0));
    if (at(1, T_SEPARATOR)) {
        tk->advance(2);
        return;
    }
    tk->advance(1);
    display_open = 0;
}

// LIMIT name (">=" | "<=") e
void parser::parse_limit(equation& eq) {
    expect(1, T_NAME, "identifier");
    const int relation = look(2).kind;
    if (relation != T_GE && relation != T_LE) throw expect_error(">= or <=", look(2));
    eq.kind = relation == T_GE ? EQ_LIMIT_LOWER : EQ_LIMIT_UPPER;
    set_lhs(eq.lhs, look(1));
    tk->advance(3);
    eq.expr = parse_graph();
}

// METHOD name
void parser::parse_method(equation& eq) {
    expect(1, T_NAME, "identifier");
    eq.kind = EQ_METHOD;
    set_lhs(eq.lhs, look(1));
    tk->advance(2);
}

// RENAME old "=" new
void parser::parse_rename(equation& eq) {
    expect(1, T_NAME, "identifier");
    expect(2, T_EQ, "=");
    expect(3, T_NAME, "identifier");
    eq.kind = EQ_RENAME;
    set_lhs(eq.lhs, look(1));
    const token& to = look(3);
    eq.expr = make_node<isnode>(to.start, end_of(to), to.text);
    tk->advance(4);
}

// INIT, FLOW, NEXT, GUESS, ROOTI or ROOTS, then lhs "=" e; INIT also takes
// its left side in parentheses.
void parser::parse_keyword_statement(equation& eq, int kind) {
    eq.kind = kind;
    if (kind == EQ_INIT && at(1, T_LPAREN)) {
        tk->advance(2);
        parse_lhs(eq.lhs);
        expect(0, T_RPAREN, ")");
        tk->advance(1);
    } else {
        tk->advance(1);
        parse_lhs(eq.lhs);
    }
    eq.expr = parse_rhs(eq.lhs, true);
}
