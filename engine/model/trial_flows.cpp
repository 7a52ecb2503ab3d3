#include "model/trial_flows.h"

#include <algorithm>

#include "engine/model.h"

bool has_root_finders(const model& m) {
    for (const symbol& s : m.symbols)
        if (s.rootfinder || s.is_root_finder()) return true;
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

// How many named references each symbol has in every expression of the
// model (definitions, step equations, limits), by symbol index.
std::vector<int> reference_counts(const model& m) {
    std::vector<int> counts(m.symbols.size(), 0);
    // One expression's references at a time: the list stays small.
    inode_list refs;
    auto count = [&](const std::unique_ptr<enode>& e) {
        if (!e) return;
        refs.clear();
        e->symrefs(refs);
        for (const inode* ref : refs)
            if (ref->sym && ref->sym->owner == &m) ++counts[size_t(ref->sym - m.symbols.data())];
    };
    for (const symbol& s : m.symbols) {
        for (const eqn_elem& q : s.value_eq) count(q.expr);
        for (const eqn_elem& q : s.step_eq) count(q.expr);
        count(s.lower);
        count(s.upper);
    }
    return counts;
}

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

trial_flows::trial_flows(const model& m)
    : first(m.symbols.data()), reservoirs(m.symbols.size(), nullptr), done(m.symbols.size(), false) {
    if (m.reads_flows || has_root_finders(m)) return;
    const std::vector<int> references = reference_counts(m);
    symbol_list deps;
    for (size_t i = 0; i < m.symbols.size(); ++i) {
        const symbol& r = m.symbols[i];
        if (!(r.flags & S_RESERVOIR)) continue;
        if (r.is_array()) break;
        const symbol* c = plain_scalar_reservoir(r) ? whole_flow_converter(r) : nullptr;
        if (!c) continue;
        const size_t ci = size_t(c - first);
        // Its one reference is r's flow, which the stored flow replaces.
        if (references[ci] != 1 || !reads(*c, r, deps)) continue;
        reservoirs[ci] = &r;
        done[i] = true;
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
