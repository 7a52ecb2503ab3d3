// Constant places of reservoirs in the state-sized vectors, and the scalar
// reservoir steps that read their slope there.
#include "codegen/routines/fields.h"
#include "codegen/routines/routine_parts.h"
#include "engine/model.h"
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
    // slope * step + value, as the run-time offset's form computes it.
    cg.push_based(slope_reg, slot);
    cg.push_based(x86::rbp, fields::step());
    cg.mul();
    cg.push_based(x86::rbp, fields::value(s));
    cg.add();
    cg.store_based(x86::rbp, scalar_field(s, t));
    clamp_code(cg, s, t);
}
