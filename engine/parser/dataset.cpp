#include <algorithm>

#include "engine/parser.h"
#include "lookup/dnode.h"
#include "parser/spans.h"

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
