// Routine 3, trial: the derivatives f at the trial point value + h * k.
// References read the trial (`next`) values, except inside NEXT
// expressions, which see the values before the step.
#include "x86/codebuf.h"
#include "x86/codegen.h"
#include "codegen/routines/routine_parts.h"
#include "engine/model.h"
#include "engine/xerr.h"

namespace {

using namespace x86;

void trial_symbol(codegen& cg, model& m, const state_slots& slots, const flow_copies& copied, symbol& s) {
    if (s.rootfinder) {
        root_solve_code(cg, m, s);
    } else if (copied.flow_only(s)) {
        flow_only_code(cg, s, loop_mode::evaluate, copied.slot_for(s));
    } else if (s.flags & S_CONVERTER) {
        definition_code(cg, s, target::next, loop_mode::evaluate, copied.slot_for(s), copied.reservoir_for(s));
    } else if (s.flags & S_DIFFERENCE) {
        cg.use_trial = false;
        next_code(cg, s);
        cg.use_trial = true;
        clamp_code(cg, s, target::next);
    } else if (s.flags & S_RESERVOIR) {
        reservoir_code(cg, slots, s, target::next, rbx);
    } else {
        throw xerr("internal error");
    }
}

std::unique_ptr<codebuf> trial_routine(model& m, codegen& cg, const state_slots& slots,
                                       const symbol_order& order, const flow_copies& copied) {
    routine_frame frame(cg, {rbx, rbp, r12, r13, r14}, true);
    step_routine_entry(cg);
    for (symbol* s : order) trial_symbol(cg, m, slots, copied, *s);
    cg.emit(insn::of(x86::op::MOV_RM_R, r14).wide().rm(rbx));  // mov rbx, r14: f
    flows_code(cg, m, copied);
    return frame.finish();
}

}  // namespace

std::unique_ptr<codebuf> gen_derivs(model& m, codegen& cg) {
    const state_slots slots(m);
    const symbol_order order = reservoirs_first(m.deriv_list);
    // Flows stored early would be lost to a NETFLOW that reads them through
    // the slope vector when both are one: generated again without.
    if (cg.flow_reads == 0) {
        std::unique_ptr<codebuf> code = trial_routine(m, cg, slots, order, flow_copies(m, slots, order, true));
        if (cg.flow_reads == 0) return code;
    }
    return trial_routine(m, cg, slots, order, flow_copies());
}
