#include <string>

#include "engine/equation.h"
#include "engine/model.h"
#include "engine/xerr.h"
#include "model/shared_node.h"
#include "model/stock_definition.h"

namespace {

// The kind bit a statement sets, the kind bits it tolerates beside it, and
// whether it is a step equation.
struct kind_rule {
    uint32_t sets;
    uint32_t tolerates;
    bool step;
};

kind_rule rule_of(int kind) {
    switch (kind) {
    case EQ_CONVERTER: return {S_CONVERTER, 0, false};
    case EQ_INIT: return {S_INIT, S_RESERVOIR | S_DIFFERENCE, false};
    case EQ_FLOW: return {S_RESERVOIR, S_INIT, true};
    case EQ_NEXT: return {S_DIFFERENCE, S_INIT, true};
    case EQ_GUESS: return {S_GUESS, S_ROOTI | S_ROOTS, false};
    case EQ_ROOTI: return {S_ROOTI, S_GUESS, true};
    case EQ_ROOTS: return {S_ROOTS, S_GUESS, true};
    default: throw xerr("internal error in add_equation");
    }
}

// What the symbol already is, for "is already defined as a".
const char* defined_as(uint32_t flags) {
    if (flags & S_CONVERTER) return " converter";
    if (flags & S_RESERVOIR) return " reservoir";
    if (flags & S_DIFFERENCE) return " difference equation";
    if (flags & S_GUESS) return " root finder";
    if (flags & S_ROOTI) return "n initial root finder";
    if (flags & S_ROOTS) return " step root finder";
    return " reservoir or difference equation";
}

// Fixes or checks the symbol's dimension count against the left side.
void check_dimensions(symbol& s, const lhs& l) {
    const int n = int(l.ranges.size());
    if (s.ndims < 0) {
        if (n >= 4) throw xerr_parse(l, "cannot have more than three dimensions");
        s.ndims = n;
    } else if (s.ndims != n) {
        throw xerr_parse(l, "is already defined as a " +
                                (s.ndims == 0 ? std::string("scalar") : std::to_string(s.ndims) + "-dimensional array"));
    }
}

// Adds an equation to a store: an array appends it, a scalar replaces its
// one equation (the last definition of a kind wins). The dimensions are
// checked already.
eqn_elem* store_equation(symbol& s, eqn_store& store, std::unique_ptr<enode> expr, std::vector<index_range>&& ranges) {
    if (s.ndims > 0 || store.empty()) store.emplace_back();
    eqn_elem& q = store.back();
    q.expr = std::move(expr);
    q.ranges = std::move(ranges);
    return &q;
}

// A converter statement whose expression is a stock builtin call.
eqn_elem* add_stock(symbol& s, equation& eq, stock_kind k) {
    if (s.flags & S_KIND_MASK) throw xerr_parse(eq.lhs, std::string("cannot be redefined as a") + stock_word(k));
    check_dimensions(s, eq.lhs);
    if (k == stock_kind::queue) {
        s.flags |= S_CONVERTER;
        return store_equation(s, s.value_eq, queue_definition(std::move(eq.expr)), std::move(eq.lhs.ranges));
    }
    s.flags |= S_RESERVOIR | S_INIT;
    stock_parts parts = split_stock(std::move(eq.expr));
    std::vector<index_range> shared = share_ranges(eq.lhs.ranges);
    store_equation(s, s.step_eq, std::move(parts.flow), std::move(shared));
    return store_equation(s, s.value_eq, std::move(parts.init), std::move(eq.lhs.ranges));
}

}  // namespace

eqn_elem* model::add_equation(symbol& s, equation& eq) {
    switch (eq.kind) {
    case EQ_DISPLAY: s.flags |= S_DISPLAY; return nullptr;
    case EQ_LIMIT_LOWER: s.lower = std::move(eq.expr); return nullptr;
    case EQ_LIMIT_UPPER: s.upper = std::move(eq.expr); return nullptr;
    }
    const kind_rule rule = rule_of(eq.kind);
    if (!s.value_eq.empty()) {
        const stock_kind k = defined_stock(s.value_eq[0].expr.get());
        if (k != stock_kind::none) throw xerr_parse(eq.lhs, std::string("is already defined as a") + stock_word(k));
    }
    if (eq.kind == EQ_CONVERTER) {
        const stock_kind k = stock_call(eq.expr.get());
        if (k != stock_kind::none) return add_stock(s, eq, k);
    }
    const uint32_t conflict = s.flags & S_KIND_MASK & ~(rule.sets | rule.tolerates);
    if (conflict) throw xerr_parse(eq.lhs, std::string("is already defined as a") + defined_as(s.flags));
    s.flags |= rule.sets;
    check_dimensions(s, eq.lhs);
    return store_equation(s, rule.step ? s.step_eq : s.value_eq, std::move(eq.expr), std::move(eq.lhs.ranges));
}
