#include <vector>

#include "engine/model.h"
#include "model/definition_reads.h"

// Builds the derivative-evaluation list: what must be recomputed, in which
// order, to evaluate the reservoirs' flows at a trial state. Walked with an
// explicit stack; a symbol is appended after everything it needs.

namespace {

// A symbol's step dependencies: its definitions when it is a converter,
// else its ROOTS equation when it is a step root finder; and its limits.
// A converter's, where ordering kept them, come from `kept`.
void collect(const model& m, symbol& s, bool definitions, const definition_reads& kept, symbol_list& out) {
    if (definitions && (s.flags & S_CONVERTER) && kept.append(size_t(&s - m.symbols.data()), out)) return;
    if (definitions && (s.flags & S_CONVERTER))
        for (eqn_elem& q : s.value_eq) q.expr->deps(out);
    else if (s.flags & S_ROOTS)
        for (eqn_elem& q : s.step_eq) q.expr->deps(out);
    if (s.lower) s.lower->deps(out);
    if (s.upper) s.upper->deps(out);
}

struct pending {
    symbol* s = nullptr;
    bool group = false;  // s heads a step root finder's group
    symbol_list needs;
    size_t next = 0;
};

// The step root finder whose group s is computed in, or null.
symbol* step_group(symbol& s) {
    if (s.root && (s.root->flags & S_ROOTS)) return s.root;
    if (s.flags & S_ROOTS) return &s;
    return nullptr;
}

bool skipped(const symbol& s) { return (s.flags & (S_IN_DERIVS | S_CONSTANT | S_CUSTOM_DT)) != 0; }

}  // namespace

void model::add_derivs(const symbol_list& needs, const definition_reads& kept) {
    // One stack for every start, its entries' lists kept for reuse: the
    // walk allocates about nothing per symbol.
    std::vector<pending> stack;
    size_t depth = 0;  // entries of stack in use
    auto enter = [this, &stack, &depth, &kept](symbol* s) {
        if (skipped(*s)) return;
        if (depth == stack.size()) stack.emplace_back();
        pending& p = stack[depth];
        p.s = s;
        p.group = false;
        p.needs.clear();
        p.next = 0;
        if (symbol* head = step_group(*s)) {
            if (skipped(*head)) return;
            p.s = head;
            p.group = true;
            head->flags |= S_IN_DERIVS;
            collect(*this, *head, false, kept, p.needs);
            for (symbol* member : head->dependents) {
                member->flags |= S_IN_DERIVS;
                collect(*this, *member, true, kept, p.needs);
            }
        } else {
            s->flags |= S_IN_DERIVS;
            collect(*this, *s, true, kept, p.needs);
        }
        ++depth;
    };
    for (symbol* start : needs) {
        enter(start);
        while (depth > 0) {
            pending& p = stack[depth - 1];
            if (p.next < p.needs.size()) {
                symbol* need = p.needs[p.next++];
                // The group's own members are solved with it.
                if (!(p.group && need->root == p.s)) enter(need);
                continue;
            }
            deriv_list.push_back(p.s);
            --depth;
        }
    }
}
