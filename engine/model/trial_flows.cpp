#include "model/trial_flows.h"

#include <algorithm>

#include "engine/model.h"

bool finds_roots(const symbol& s) { return s.rootfinder || s.is_root_finder(); }

bool has_root_finders(const model& m) {
    for (const symbol& s : m.symbols)
        if (finds_roots(s)) return true;
    return false;
}

const symbol* whole_flow_converter(const symbol& r) {
    if (r.step_eq.size() != 1) return nullptr;
    const isnode* ref = dynamic_cast<const isnode*>(r.step_eq.front().expr.get());
    const symbol* c = ref ? ref->sym : nullptr;
    if (!c || !(c->flags & S_CONVERTER) || (c->flags & (S_CONSTANT | S_CUSTOM_DT))) return nullptr;
    if (c->is_array() || c->value_eq.size() != 1 || c->lower || c->upper) return nullptr;
    return c;
}

namespace {

bool plain_scalar_reservoir(const symbol& s) {
    return !(s.flags & (S_CONVERTER | S_DIFFERENCE)) && !s.lower && !s.upper && !s.root && !s.rootfinder;
}

// `deps` is the caller's, reused from one converter to the next.
bool reads(const symbol& c, const symbol& r, symbol_list& deps) {
    deps.clear();
    c.value_eq.front().expr->deps(deps);
    return std::find(deps.begin(), deps.end(), &r) != deps.end();
}

}  // namespace

// Three passes: the candidates (each reservoir's whole flow converter);
// every named reference of the model counted (definitions, step equations,
// limits), each candidate that does not read its reservoir dropped just
// after its definition was counted, while its tree is in the caches; then
// the candidates named once.
trial_flows::trial_flows(const model& m)
    : first(m.symbols.data()), reservoirs(m.symbols.size(), nullptr), done(m.symbols.size(), false) {
    if (m.reads_flows) return;
    bool arrays = false;  // past the first reservoir array
    for (const symbol& r : m.symbols) {
        if (finds_roots(r)) {
            std::fill(reservoirs.begin(), reservoirs.end(), nullptr);
            return;
        }
        if (!(r.flags & S_RESERVOIR) || arrays) continue;
        if (r.is_array()) {
            arrays = true;
            continue;
        }
        if (const symbol* c = plain_scalar_reservoir(r) ? whole_flow_converter(r) : nullptr)
            reservoirs[size_t(c - first)] = &r;
    }
    // One expression's references at a time: the lists stay small, and
    // are taken before the counts, so that their growth does not leave the
    // heap's top above the counts' block.
    inode_list refs;
    symbol_list deps;
    refs.reserve(16);
    deps.reserve(16);
    std::vector<int> counts(m.symbols.size(), 0);
    auto count = [&](const std::unique_ptr<enode>& e) {
        if (!e) return;
        refs.clear();
        e->symrefs(refs);
        for (const inode* ref : refs)
            if (ref->sym && ref->sym->owner == &m) ++counts[size_t(ref->sym - first)];
    };
    for (size_t i = 0; i < m.symbols.size(); ++i) {
        const symbol& s = m.symbols[i];
        for (const eqn_elem& q : s.value_eq) count(q.expr);
        if (reservoirs[i] && !reads(s, *reservoirs[i], deps)) reservoirs[i] = nullptr;
        for (const eqn_elem& q : s.step_eq) count(q.expr);
        count(s.lower);
        count(s.upper);
    }
    // Its one reference is r's flow, which the stored flow replaces.
    for (size_t ci = 0; ci < reservoirs.size(); ++ci) {
        if (!reservoirs[ci]) continue;
        if (counts[ci] != 1)
            reservoirs[ci] = nullptr;
        else
            done[size_t(reservoirs[ci] - first)] = true;
    }
}

void trial_flows_release::operator()(trial_flows* f) const { delete f; }

const trial_flows& trial_flows::of(const model& m) {
    if (!m.stored_flows) m.stored_flows.reset(new trial_flows(m));
    return *m.stored_flows;
}

const symbol* trial_flows::reservoir_of(const symbol& c) const {
    const ptrdiff_t i = &c - first;
    return i >= 0 && size_t(i) < reservoirs.size() ? reservoirs[size_t(i)] : nullptr;
}

bool trial_flows::stored(const symbol& r) const {
    const ptrdiff_t i = &r - first;
    return i >= 0 && size_t(i) < done.size() && done[size_t(i)];
}
