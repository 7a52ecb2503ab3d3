// The lookup primaries: dataset references #name(x) and #name(x, y), and
// GRAPH tables.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/parser.h"
#include "engine/xerr.h"
#include "lookup/dnode.h"
#include "lookup/gnode.h"
#include "parser/parse_support.h"

// #name "(" x [ sep y ] ")": a vector dataset with one argument, a matrix
// dataset with two. The node keeps the name with its '#'.
std::unique_ptr<enode> parser::parse_dataset() {
    expect(1, T_LPAREN, "(");
    const int start = look(0).start;
    const std::string name = look(0).text;
    tk->advance(2);
    std::unique_ptr<enode> x = parse_graph();
    int h = height;
    std::unique_ptr<enode> y;
    if (at(0, T_SEPARATOR)) {
        tk->advance(1);
        y = parse_graph();
        h = std::max(h, height);
    }
    expect(0, T_RPAREN, ")");
    const int end = end_of(look(0));
    tk->advance(1);
    std::unique_ptr<enode> n = y ? make_node<d2node>(start, end, name, link(std::move(x)), link(std::move(y)))
                                 : make_node<dnode>(start, end, name, link(std::move(x)));
    note_height(*n, 1 + h);
    return n;
}

// GRAPH "(" cond ")" points, points being "(" x sep y ")" with or without
// separators between them. The argument is read at the IF level, so it can
// be an IF but not another GRAPH without parentheses.
std::unique_ptr<enode> parser::parse_graph_table() {
    expect(1, T_LPAREN, "(");
    const int start = look(0).start;
    tk->advance(2);
    std::unique_ptr<enode> arg = parse_cond();
    const int h = height;
    expect(0, T_RPAREN, ")");
    int end = end_of(look(0));
    tk->advance(1);
    gnode::points points;
    while (at(0, T_LPAREN)) {
        const int point_start = look(0).start;
        tk->advance(1);
        const double x = parse_constant();
        expect_separator(0);
        tk->advance(1);
        const double y = parse_constant();
        expect(0, T_RPAREN, ")");
        end = end_of(look(0));
        tk->advance(1);
        if (at(0, T_SEPARATOR)) {
            expect(1, T_LPAREN, "(");
            tk->advance(1);
        }
        if (!points.empty() && !std::isgreater(x, points.back().first))
            throw xerr_parse("point out of order", point_start, end - point_start);
        points.emplace_back(x, y);
    }
    if (points.size() < 2) throw xerr_parse("graph has less than two points", start, end - start);
    std::unique_ptr<enode> n = make_node<gnode>(start, end, link(std::move(arg)), std::move(points));
    note_height(*n, 1 + h);
    return n;
}

// A number with an optional sign; INF counts as a number.
double parser::parse_constant() {
    const token& t = look(0);
    if (t.kind == T_NUMBER) {
        const double v = t.value;
        tk->advance(1);
        return v;
    }
    if ((t.kind == T_MINUS || t.kind == T_PLUS) && at(1, T_NUMBER)) {
        const double v = t.kind == T_MINUS ? -look(1).value : look(1).value;
        tk->advance(2);
        return v;
    }
    throw expect_error("constant", t);
}
