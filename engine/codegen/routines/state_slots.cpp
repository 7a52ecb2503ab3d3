// Constant places of reservoirs in the state-sized vectors, the scalar
// reservoir steps that read their slope there, the order that takes those
// steps first, and the flows stored together with their converters.
#include <algorithm>

#include "codegen/routines/fields.h"
#include "codegen/routines/routine_parts.h"
#include "engine/enode.h"
#include "engine/model.h"
#include "model/trial_flows.h"
#include "x86/codegen.h"

state_slots::state_slots(const model& m) : first(m.symbols.data()), offsets(m.symbols.size(), -1) {
    int64_t offset = 0;
    for (size_t i = 0; i < m.symbols.size(); ++i) {
        const symbol& s = m.symbols[i];
        if (!(s.flags & S_RESERVOIR)) continue;
        if (s.is_array() || offset > INT32_MAX) break;
        offsets[i] = int32_t(offset);
        offset += 8;
    }
}

int32_t state_slots::of(const symbol& s) const {
    const ptrdiff_t i = &s - first;
    return i >= 0 && size_t(i) < offsets.size() ? offsets[size_t(i)] : -1;
}

void reservoir_code(codegen& cg, const state_slots& slots, const symbol& s, target t, int slope_reg) {
    const int32_t slot = s.is_array() ? -1 : slots.of(s);
    if (slot < 0) return reservoir_step_code(cg, s, t, slope_reg);
    // The step, kept in a register for the steps that follow, is loaded
    // where the first of them reads it.
    const operand step{operand::based, x86::rbp, fields::step()};
    if (cg.kept_register(step, 0) < 0) cg.keep_based(fields::step());
    // slope * step + value, as the run-time offset's form computes it.
    cg.push_based(slope_reg, slot);
    cg.push_based(x86::rbp, fields::step());
    cg.mul();
    cg.push_based(x86::rbp, fields::value(s));
    cg.add();
    cg.store_based(x86::rbp, scalar_field(s, t));
    clamp_code(cg, s, t);
}

namespace {

bool movable_step(const symbol& s) {
    return (s.flags & S_RESERVOIR) && !s.is_array() && !s.lower && !s.upper && !s.root && !s.rootfinder;
}

}  // namespace

symbol_order reservoirs_first(const std::vector<symbol*>& list) {
    // Each symbol read once, the rest held aside (room reserved and not
    // used is never touched), instead of a stable partition's buffer.
    symbol_order order, rest;
    order.reserve(list.size());
    rest.reserve(list.size());
    for (symbol* s : list) (movable_step(*s) ? order : rest).push_back(s);
    order.insert(order.end(), rest.begin(), rest.end());
    return order;
}

flow_copies::flow_copies(const model& m, const state_slots& state, const symbol_order& list, bool trial)
    : first(m.symbols.data()), slots(m.symbols.size(), -1), done(m.symbols.size(), false),
      unread(m.symbols.size(), false) {
    if (has_root_finders(m)) return;
    const trial_flows* flows_only = trial ? &trial_flows::of(m) : nullptr;
    // Positions in the list; a list holds a symbol at most once, so fewer
    // than 2^32 of them.
    const uint32_t absent = uint32_t(list.size());
    scratch_vector<uint32_t> place(m.symbols.size(), absent);
    for (size_t p = 0; p < list.size(); ++p) place[size_t(list[p] - first)] = uint32_t(p);
    for (size_t i = 0; i < m.symbols.size(); ++i) {
        const symbol& r = m.symbols[i];
        if (!(r.flags & S_RESERVOIR)) continue;
        const symbol* c = r.is_array() ? array_flow_converter(r) : state.of(r) < 0 ? nullptr : whole_flow_converter(r);
        if (!c) continue;
        const size_t ci = size_t(c - first);
        if (place[ci] == absent || slots[ci] >= 0 || arrays.count(ci)) continue;
        if (place[i] != absent && place[i] > place[ci]) continue;
        if (r.is_array())
            arrays.emplace(ci, &r);
        else
            slots[ci] = state.of(r);
        unread[ci] = flows_only && flows_only->reservoir_of(*c) == &r;
        done[i] = true;
    }
}

int32_t flow_copies::slot_for(const symbol& c) const {
    const ptrdiff_t i = &c - first;
    return first && i >= 0 && size_t(i) < slots.size() ? slots[size_t(i)] : -1;
}

const symbol* flow_copies::reservoir_for(const symbol& c) const {
    if (arrays.empty()) return nullptr;
    const auto found = arrays.find(size_t(&c - first));
    return found == arrays.end() ? nullptr : found->second;
}

bool flow_copies::flow_only(const symbol& c) const {
    const ptrdiff_t i = &c - first;
    return first && i >= 0 && size_t(i) < unread.size() && unread[size_t(i)];
}

bool flow_copies::stored(const symbol& r) const {
    const ptrdiff_t i = &r - first;
    return first && i >= 0 && size_t(i) < done.size() && done[size_t(i)];
}
