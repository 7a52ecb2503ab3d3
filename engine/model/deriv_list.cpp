#include <vector>

#include "engine/model.h"

// Builds the derivative-evaluation list: what must be recomputed, in which
// order, to evaluate the reservoirs' flows at a trial state. Walked with an
// explicit stack; a symbol is appended after everything it needs.

namespace {

// A symbol's step dependencies: its definitions when it is a converter,
// else its ROOTS equation when it is a step root finder; and its limits.
void collect(symbol& s, bool definitions, symbol_list& out) {
    if (definitions && (s.flags & S_CONVERTER))
        for (eqn_elem& q : s.value_eq) q.expr->deps(out);
    else if (s.flags & S_ROOTS)
        for (eqn_elem& q : s.step_eq) q.expr->deps(out);
    if (s.lower) s.lower->deps(out);
    if (s.upper) s.upper->deps(out);
}

struct pending {
    symbol* s;
    bool group;  // s heads a step root finder's group
    symbol_list needs;
    size_t next;
};

// The step root finder whose group s is computed in, or null.
symbol* step_group(symbol& s) {
    if (s.root && (s.root->flags & S_ROOTS)) return s.root;
    if (s.flags & S_ROOTS) return &s;
    return nullptr;
}

bool skipped(const symbol& s) { return (s.flags & (S_IN_DERIVS | S_CONSTANT | S_CUSTOM_DT)) != 0; }

}  // namespace

void model::add_deriv(symbol* start) {
    std::vector<pending> stack;
    auto enter = [&stack](symbol* s) {
        if (skipped(*s)) return;
        pending p{s, false, {}, 0};
        if (symbol* head = step_group(*s)) {
            if (skipped(*head)) return;
            p.s = head;
            p.group = true;
            head->flags |= S_IN_DERIVS;
            collect(*head, false, p.needs);
            for (symbol* member : head->dependents) {
                member->flags |= S_IN_DERIVS;
                collect(*member, true, p.needs);
            }
        } else {
            s->flags |= S_IN_DERIVS;
            collect(*s, true, p.needs);
        }
        stack.push_back(std::move(p));
    };
    enter(start);
    while (!stack.empty()) {
        pending& p = stack.back();
        if (p.next < p.needs.size()) {
            symbol* need = p.needs[p.next++];
            // The group's own members are solved with it.
            if (!(p.group && need->root == p.s)) enter(need);
            continue;
        }
        deriv_list.push_back(p.s);
        stack.pop_back();
    }
}
