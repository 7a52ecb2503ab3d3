#include "engine/parser.h"
#include "engine/xerr.h"
#include "parser/parse_support.h"

// name [ "[" range { sep range } "]" ], range being lower [ ".." upper ].
// The index expressions are read with dims unchanged, so i, j and k are
// ordinary names there.
void parser::parse_lhs(lhs& l) {
    const token& t = look(0);
    if (t.kind != T_NAME) throw expect_error("identifier", t);
    l.name = t.text;
    l.start = t.start;
    l.length = t.length;
    tk->advance(1);
    if (!at(0, T_LBRACKET)) return;
    do {
        tk->advance(1);
        index_range r;
        r.lower = parse_graph();
        if (at(0, T_DOTDOT)) {
            tk->advance(1);
            r.upper = parse_graph();
        }
        l.ranges.push_back(std::move(r));
    } while (at(0, T_SEPARATOR));
    expect(0, T_RBRACKET, "]");
    tk->advance(1);
}

namespace {

// Sets the parser's loop-index dimensions for one right side and clears them
// again however the parse ends.
class dims_scope {
public:
    dims_scope(int& dims, int n) : d(dims) { d = n; }
    dims_scope(const dims_scope&) = delete;
    dims_scope& operator=(const dims_scope&) = delete;
    ~dims_scope() { d = 0; }

private:
    int& d;
};

}  // namespace

std::unique_ptr<enode> parser::parse_rhs(const lhs& l, bool need_equals) {
    if (need_equals) {
        expect(0, T_EQ, "=");
        tk->advance(1);
    }
    dims_scope scope(dims, static_cast<int>(l.ranges.size()));
    return parse_graph();
}
