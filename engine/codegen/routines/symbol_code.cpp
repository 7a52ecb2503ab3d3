// The code of one symbol's values: definitions, NEXT values, initial values
// and the stateful nodes of step equations, in the order the interpreted
// routines evaluate them.
#include "x86/codegen.h"
#include "codegen/index/index_code.h"
#include "codegen/routines/fields.h"
#include "codegen/routines/routine_parts.h"
#include "engine/symbol.h"

namespace {

using namespace x86;

bool stepped(const symbol& s) { return (s.flags & (S_RESERVOIR | S_DIFFERENCE)) != 0; }

// Every stateful node of an equation reallocated; count_at is where the
// element count lies, negative for one element.
void reset_code(codegen& cg, const eqn_elem& eq, int count_at) {
    for (fpnode* f : eq.stateful) f->gencode_reset(cg, count_at);
}

void mov_to_data(codegen& cg, int32_t disp) { cg.emit(insn::of(x86::op::MOV_RM_R, rax).mem(rbp, disp)); }  // mov [rbp + d], eax

// The range record of one equation as the layout reads it: per dimension
// the first index, the last index and whether it is a range.
void range_code(codegen& cg, const symbol& s, const eqn_elem& eq, int range) {
    for (int d = 0; d < s.ndims; ++d) {
        const index_range& r = eq.ranges[size_t(d)];
        index_to_eax(cg, *r.lower);
        mov_to_data(cg, fields::dim_first(s, range, d));
        if (r.upper) index_to_eax(cg, *r.upper);
        mov_to_data(cg, fields::dim_end(s, range, d));
        cg.emit(insn::of(x86::op::MOV_RM_IMM32).mem(rbp, fields::dim_dir(s, range, d)).imm32(r.upper ? 1 : 0));
    }
}

// Evaluates every equation's index ranges and lays the array out anew
// (symbol::layout may throw "too many array elements" through the routine).
void layout_code(codegen& cg, symbol& s) {
    int range = 0;
    for (const eqn_elem& eq : s.value_eq) range_code(cg, s, eq, range++);
    if (stepped(s))
        for (const eqn_elem& eq : s.step_eq) range_code(cg, s, eq, range++);
    cg.push_imm(s.ndims);
    cg.push_imm(range);
    cg.emit(insn::of(x86::op::LEA_R_M, rcx).wide().mem(rbp, s.offset));  // lea rcx, [rbp + offset]
    cg.push_reg(rcx);
    cg.call_abs(code_address(&symbol::layout), "pii", 24);
}

// A scalar's definition onto the operand stack, its stateful nodes first.
void scalar_definition(codegen& cg, const symbol& s, loop_mode mode) {
    const eqn_elem& eq = s.value_eq.front();
    stateful_code(cg, eq, mode);
    eq.expr->gencode(cg);
}

}  // namespace

void definition_code(codegen& cg, const symbol& s, target t, loop_mode mode, int32_t flow_slot,
                     const symbol* flow_of) {
    if (s.is_array() && flow_of) {
        array_definition_with_flows(cg, s, *flow_of, t, mode);
    } else if (s.is_array()) {
        element_loop_code(cg, s, loop_dest::pointer(array_field(s, t)), false, mode);
    } else {
        scalar_definition(cg, s, mode);
        if (flow_slot >= 0) {
            cg.claims.expect(r14, register_claims::vector);
            cg.copy_based(r14, flow_slot);
        }
        cg.store_based(rbp, scalar_field(s, t));
    }
    clamp_code(cg, s, t);
}

void flow_only_code(codegen& cg, const symbol& s, loop_mode mode, int32_t flow_slot) {
    scalar_definition(cg, s, mode);
    cg.claims.expect(r14, register_claims::vector);
    cg.store_based(r14, flow_slot);
}

void next_code(codegen& cg, const symbol& s) {
    if (s.is_array()) {
        element_loop_code(cg, s, loop_dest::pointer(fields::nexts(s)), true, loop_mode::evaluate);
    } else {
        s.step_eq.front().expr->gencode(cg);
        cg.store_based(rbp, fields::next(s));
    }
}

void initial_value_code(codegen& cg, symbol& s) {
    if (s.flags & S_PARAMETER) {
        cg.push_based(rbp, fields::param(s));
        cg.store_based(rbp, fields::value(s));
        return;
    }
    if (s.is_array()) {
        layout_code(cg, s);
        for (size_t e = 0; e < s.value_eq.size(); ++e) reset_code(cg, s.value_eq[e], fields::range_count(s, int(e)));
    } else {
        reset_code(cg, s.value_eq.front(), -1);
    }
    definition_code(cg, s, target::current, loop_mode::start);
}

void start_steps_code(codegen& cg, const symbol& s) {
    if (s.is_array()) {
        const int first = int(s.value_eq.size());
        for (size_t e = 0; e < s.step_eq.size(); ++e)
            reset_code(cg, s.step_eq[e], fields::range_count(s, first + int(e)));
        element_loop_code(cg, s, loop_dest::nowhere(), true, loop_mode::start);
    } else {
        const eqn_elem& eq = s.step_eq.front();
        reset_code(cg, eq, -1);
        stateful_code(cg, eq, loop_mode::start);
    }
}

void update_steps_code(codegen& cg, const symbol& s) {
    if (s.is_array())
        element_loop_code(cg, s, loop_dest::nowhere(), true, loop_mode::update);
    else
        stateful_code(cg, s.step_eq.front(), loop_mode::update);
}
