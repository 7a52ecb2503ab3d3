#pragma once
// What the steps of a list without arrays read and write, value by value:
// for the SSE translation's zipped runs and the segments of a fused step,
// which reorder equations only where no value is read or written in
// another order than the list's.
#include <cstdint>

#include "run/interpreter_program.h"

namespace interp {

// A value as accesses() names it: an address in the data block or a node,
// or an entry of the routine's vector in or out.
struct value_key {
    enum kind_t : uint8_t { address, in, out } kind;
    uintptr_t at;  // the address, or the entry's slot
};

// Whether accesses() names everything the step reads and writes: the
// steps of arithmetic, loads, stores, flows and scalar reservoirs (and the
// batch headers, which run nothing of their own).
inline bool accesses_known(const step& s) {
    if (is_binary(s.op)) return true;
    switch (s.op) {
    case code::load:
    case code::load0:
    case code::neg:
    case code::store:
    case code::flow:
    case code::flow_load:
    case code::trial_reservoir:
    case code::advance_reservoir:
    case code::flow_loads:
    case code::trial_reservoirs:
    case code::advance_reservoirs:
    case code::end: return true;
    default: return false;
    }
}

// f(key, write) for each value the step reads and writes (of those
// accesses_known takes).
template <class F>
void accesses(const step& s, F f) {
    const auto at = [](const void* p) { return value_key{value_key::address, reinterpret_cast<uintptr_t>(p)}; };
    const auto slot = [](value_key::kind_t k, int32_t n) { return value_key{k, uintptr_t(uint32_t(n))}; };
    if (is_binary(s.op)) {
        if (s.a) f(at(s.a), false);
        if (s.b) f(at(s.b), false);
        const int form = form_of(s.op);
        if (form >= FORM_MMF) f(slot(value_key::out, s.slot), true);
        else if (form >= FORM_MMD && form <= FORM_SSD) f(at(s.dest), true);
        return;
    }
    switch (s.op) {
    case code::load:
    case code::load0: f(at(s.a), false); break;
    case code::store: f(at(s.dest), true); break;
    case code::flow: f(slot(value_key::out, s.slot), true); break;
    case code::flow_load:
        f(at(s.a), false);
        f(slot(value_key::out, s.slot), true);
        break;
    case code::trial_reservoir:
        f(at(&s.rec->value), false);
        f(slot(value_key::in, s.slot), false);
        f(at(&s.rec->next), true);
        break;
    case code::advance_reservoir:
        f(at(&s.rec->value), false);
        f(slot(value_key::in, s.slot), false);
        f(at(&s.rec->value), true);
        break;
    default: break;
    }
}

}  // namespace interp
