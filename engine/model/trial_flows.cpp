#include "model/trial_flows.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <typeinfo>

#include "base/helper_thread.h"
#include "engine/model.h"

bool finds_roots(const symbol& s) { return s.rootfinder || s.is_root_finder(); }

bool has_root_finders(const model& m) {
    for (const symbol& s : m.symbols)
        if (finds_roots(s)) return true;
    return false;
}

const symbol* whole_flow_converter(const symbol& r) {
    if (r.step_eq.size() != 1) return nullptr;
    // Asked by exact type (isnode has no derived class): a dynamic_cast
    // walks the class tree of every flow that is no reference, which at a
    // million reservoirs is a measurable part of this pass.
    const enode* flow = r.step_eq.front().expr.get();
    const isnode* ref = flow && typeid(*flow) == typeid(isnode) ? static_cast<const isnode*>(flow) : nullptr;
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

// The references that the symbols [from, to) name, counted by the symbol
// named, up to two (what matters is whether a converter is named once);
// each candidate among them that does not read its reservoir dropped just
// after its definition was counted, while its tree is in the caches.
void count_references(const model& m, size_t from, size_t to, std::vector<uint8_t>& counts,
                      std::vector<const symbol*>& reservoirs) {
    // One expression's references at a time: the lists stay small, and
    // are taken before the counts, so that their growth does not leave the
    // heap's top above the counts' block.
    inode_list refs;
    symbol_list deps;
    refs.reserve(16);
    deps.reserve(16);
    counts.assign(m.symbols.size(), 0);
    const symbol* const first = m.symbols.data();
    auto count = [&](const std::unique_ptr<enode>& e) {
        if (!e) return;
        refs.clear();
        e->symrefs(refs);
        for (const inode* ref : refs)
            if (ref->sym && ref->sym->owner == &m) {
                uint8_t& c = counts[size_t(ref->sym - first)];
                if (c < 2) ++c;
            }
    };
    for (size_t i = from; i < to; ++i) {
        const symbol& s = m.symbols[i];
        for (const eqn_elem& q : s.value_eq) count(q.expr);
        if (reservoirs[i] && !reads(s, *reservoirs[i], deps)) reservoirs[i] = nullptr;
        for (const eqn_elem& q : s.step_eq) count(q.expr);
        count(s.lower);
        count(s.upper);
    }
}

// From this many symbols the references are counted in parts on threads of
// their own as well: the counting walks every tree of the model (at 2e6
// symbols 0.12 to 0.29 s on one thread, 0.12 to 0.16 s in three parts while
// code generation's threads run), which from here on takes some
// milliseconds, far more than two threads' start.
const size_t PARTS_FROM = 50000;
const size_t PARTS = 3;

// Every part's counts, counted at once where the model is large. Each part
// reads the model (its trees, which nothing changes meanwhile) and writes
// its own counts, its own error and the candidates of its own symbols only;
// the helpers are joined before the counts or errors are read. What a
// helper throws (std::bad_alloc) is thrown here, as one thread would.
std::vector<std::vector<uint8_t>> counted_in_parts(const model& m, std::vector<const symbol*>& reservoirs) {
    const size_t n = m.symbols.size();
    const size_t parts = n >= PARTS_FROM ? PARTS : 1;
    std::vector<std::vector<uint8_t>> counts(parts);
    std::exception_ptr errors[PARTS];
    auto part = [&](size_t p) noexcept {
        try {
            count_references(m, n * p / parts, n * (p + 1) / parts, counts[p], reservoirs);
        } catch (...) {
            errors[p] = std::current_exception();
        }
    };
    {
        helper_thread helpers[PARTS - 1];
        for (size_t p = 1; p < parts; ++p)
            if (!helpers[p - 1].start([&, p] { part(p); })) part(p);  // no thread to be had
        part(0);
    }
    for (const std::exception_ptr& e : errors)
        if (e) std::rethrow_exception(e);
    return counts;
}

}  // namespace

// Three passes: the candidates (each reservoir's whole flow converter);
// every named reference of the model counted (definitions, step equations,
// limits) and the candidates that do not read their reservoir dropped; then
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
    const std::vector<std::vector<uint8_t>> counts = counted_in_parts(m, reservoirs);
    // Its one reference is r's flow, which the stored flow replaces.
    for (size_t ci = 0; ci < reservoirs.size(); ++ci) {
        if (!reservoirs[ci]) continue;
        int named = 0;
        for (const std::vector<uint8_t>& part : counts) named += part[ci];
        if (named != 1)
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
