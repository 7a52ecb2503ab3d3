#include "engine/cstring.h"
#include "engine/parser.h"
#include "engine/xerr.h"
#include "parser/parse_support.h"

// The forms that begin with a name: d/dt(lhs) = e, lhs(STARTTIME) = e,
// lhs(t + dt) = e, lhs(t) = lhs(t - dt) + (e) * dt, lhs = lhs + dt * (e)
// and the plain lhs = e. The words d, dt, t and STARTTIME are ordinary
// names everywhere else.
void parser::parse_name_statement(equation& eq) {
    if (at_name(0, "d") && at(1, T_SLASH) && at_name(2, "dt")) return parse_derivative(eq);
    parse_lhs(eq.lhs);
    if (at(0, T_LPAREN) && at(1, T_NAME)) return parse_time_form(eq);
    if (at_euler_flow(eq.lhs)) return parse_euler_flow(eq);
    eq.kind = EQ_CONVERTER;
    eq.expr = parse_rhs(eq.lhs, true);
}

// d "/" dt "(" lhs ")" "=" e
void parser::parse_derivative(equation& eq) {
    expect(3, T_LPAREN, "(");
    tk->advance(4);
    parse_lhs(eq.lhs);
    expect(0, T_RPAREN, ")");
    tk->advance(1);
    eq.kind = EQ_FLOW;
    eq.expr = parse_rhs(eq.lhs, true);
}

// After lhs "(" name: (STARTTIME), (t + dt) or (t).
void parser::parse_time_form(equation& eq) {
    if (at_name(1, "starttime")) {
        expect(2, T_RPAREN, ")");
        tk->advance(3);
        eq.kind = EQ_INIT;
        eq.expr = parse_rhs(eq.lhs, true);
        return;
    }
    if (!at_name(1, "t")) throw expect_error("t, t+dt, or starttime", look(1));
    if (at(2, T_PLUS) && at_name(3, "dt")) {
        expect(4, T_RPAREN, ")");
        tk->advance(5);
        eq.kind = EQ_NEXT;
        eq.expr = parse_rhs(eq.lhs, true);
        return;
    }
    expect(2, T_RPAREN, ")");
    parse_integrator(eq);
}

// lhs "(" t ")" "=" lhs "(" t "-" dt ")" "+" "(" e ")" "*" dt, the repeated
// lhs with the same name (any case) and its index list dropped.
void parser::parse_integrator(equation& eq) {
    expect(3, T_EQ, "=");
    tk->advance(4);
    lhs again;
    parse_lhs(again);
    struct expected {
        int kind;
        const char* name;
    };
    static const expected tail[7] = {{T_LPAREN, nullptr}, {T_NAME, "t"},     {T_MINUS, nullptr}, {T_NAME, "dt"},
                                     {T_RPAREN, nullptr}, {T_PLUS, nullptr}, {T_LPAREN, nullptr}};
    // The checks stop at the first mismatch, so the span ends after the last
    // token examined.
    bool ok = cstring::cmp(again.name, eq.lhs.name) == 0;
    for (int i = 0; ok && i < 7; ++i) ok = tail[i].name ? at_name(i, tail[i].name) : at(i, tail[i].kind);
    if (!ok) {
        const int end = tk->reading_position();
        throw xerr_parse("invalid integrator syntax", eq.lhs.start, end - eq.lhs.start);
    }
    tk->advance(7);
    eq.expr = parse_rhs(eq.lhs, false);
    expect(0, T_RPAREN, ")");
    expect(1, T_STAR, "*");
    if (!at_name(2, "dt")) throw expect_error("dt", look(2));
    tk->advance(3);
    eq.kind = EQ_FLOW;
}

// lhs "=" name "+" dt "*" "(", the name being the left side's own.
bool parser::at_euler_flow(const lhs& l) {
    return at(0, T_EQ) && at(1, T_NAME) && cstring::cmp(look(1).text, l.name) == 0 && at(2, T_PLUS) &&
           at_name(3, "dt") && at(4, T_STAR) && at(5, T_LPAREN);
}

// lhs "=" lhs "+" dt "*" "(" e ")": only e is recorded, the step being implied.
void parser::parse_euler_flow(equation& eq) {
    tk->advance(6);
    eq.expr = parse_rhs(eq.lhs, false);
    expect(0, T_RPAREN, ")");
    tk->advance(1);
    eq.kind = EQ_FLOW;
}
