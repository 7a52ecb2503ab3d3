// Routine 4, advance: the step of size h along the slope s. With a custom
// DT whose condition fails, only DT changes (to the retry value) and the
// routine returns 0; otherwise it returns 1.
#include "x86/codebuf.h"
#include "x86/codegen.h"
#include "codegen/routines/fields.h"
#include "codegen/routines/routine_parts.h"
#include "engine/model.h"
#include "engine/xerr.h"
#include "nodes/operators.h"

namespace {

using namespace x86;

void mov_eax(codegen& cg, int32_t v) { cg.emit(insn::of(x86::op::MOV_R_IMM, rax).imm32(v)); }

void advance_symbol(codegen& cg, model& m, const state_slots& slots, const flow_copies& copied, symbol& s) {
    if (s.rootfinder)
        root_solve_code(cg, m, s);
    else if (s.flags & S_CONVERTER)
        definition_code(cg, s, target::current, loop_mode::update, copied.slot_for(s), copied.reservoir_for(s));
    else if (s.flags & S_DIFFERENCE)
        take_next_code(cg, s);
    else if (s.flags & S_RESERVOIR)
        reservoir_code(cg, slots, s, target::current, rbx);
    else
        throw xerr("internal error");
}

// DT's NEXT expression when a custom DT statement gives it.
fnode_cond* custom_dt_rule(model& m) {
    if (!m.custom_dt) return nullptr;
    symbol& dt = m.symbols[model::SS_DT];
    return dt.step_eq.empty() ? nullptr : dt.step_eq.front().expr->is_cond();
}

void step_body(codegen& cg, model& m) {
    const int count = int(m.symbols.size());
    for (int i = model::FIRST_USER_SYMBOL; i < count; ++i)
        if (m.symbols[size_t(i)].flags & S_DIFFERENCE) next_code(cg, m.symbols[size_t(i)]);
    // The slope and flow vectors are distinct rows of the run, so flows may
    // be stored early whatever reads the slope.
    const state_slots slots(m);
    const symbol_order order = reservoirs_first(m.step_list);
    const flow_copies copied(m, slots, order, false);
    for (symbol* s : order) advance_symbol(cg, m, slots, copied, *s);
    for (int i = model::FIRST_USER_SYMBOL; i < count; ++i)
        if (m.symbols[size_t(i)].flags & (S_RESERVOIR | S_DIFFERENCE)) update_steps_code(cg, m.symbols[size_t(i)]);
    cg.emit(insn::of(x86::op::MOV_RM_R, r14).wide().rm(rbx));  // mov rbx, r14: k
    flows_code(cg, m, copied);
}

}  // namespace

std::unique_ptr<codebuf> gen_step(model& m, codegen& cg) {
    routine_frame frame(cg, {rbx, rbp, r12, r13, r14}, false);
    step_routine_entry(cg);
    fnode_cond* rule = custom_dt_rule(m);
    if (!rule) {
        step_body(cg, m);
        mov_eax(cg, 1);
        return frame.finish();
    }
    rule->first->gencode(cg);
    int retry = cg.branch_if_zero();
    step_body(cg, m);
    rule->second->gencode(cg);
    mov_eax(cg, 1);
    cg.jump_over(retry, true);
    rule->third->gencode(cg);
    mov_eax(cg, 0);
    cg.join(retry, true);
    cg.store_based(rbp, fields::value(m.symbols[model::SS_DT]));
    return frame.finish();
}
