// The LIMIT clamp, compiled after the values like the interpreted clamp:
// each bound is computed once, the lower one first, and every value is
// clamped with max (lower) and min (upper). The value is held in a register
// and the bound's copy lies on top, which decides the NaN cases as the
// generator's min and max decide them for that placement.
#include "x86/codegen.h"
#include "codegen/routines/fields.h"
#include "codegen/routines/routine_parts.h"
#include "engine/symbol.h"

namespace {

using namespace x86;

void apply(codegen& cg, bool lower) {
    if (lower)
        cg.max();
    else
        cg.min();
}

void clamp_scalar(codegen& cg, const symbol& s, target t, enode& bound, bool lower) {
    const int32_t at = scalar_field(s, t);
    cg.push_based(rbp, at);
    cg.to_register();
    bound.gencode(cg);
    apply(cg, lower);
    cg.store_based(rbp, at);
}

void clamp_array(codegen& cg, const symbol& s, target t, enode& bound, bool lower) {
    bound.gencode(cg);
    each_element_code(cg, s, t, [&](int32_t d) {
        cg.push_operand(element_at(r12, d));
        cg.to_register();
        cg.dup(1);
        apply(cg, lower);
    });
    cg.drop();
}

void clamp_with(codegen& cg, const symbol& s, target t, enode* bound, bool lower) {
    if (!bound) return;
    if (s.is_array())
        clamp_array(cg, s, t, *bound, lower);
    else
        clamp_scalar(cg, s, t, *bound, lower);
}

}  // namespace

void clamp_code(codegen& cg, const symbol& s, target t) {
    clamp_with(cg, s, t, s.lower.get(), true);
    clamp_with(cg, s, t, s.upper.get(), false);
}
