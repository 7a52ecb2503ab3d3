/*
 * Brackets each compiled routine: the frame's constructor emits the register saves before any body
 * code, and finish emits the matching restores after it.
 */
#include "x86/codebuf.h"
#include "x86/codegen.h"
#include "codegen/routines/fields.h"
#include "codegen/routines/routine_parts.h"

routine_frame::routine_frame(codegen& c, std::initializer_list<int> saved, bool trial) : cg(c), regs(saved) {
    cg.reset();
    cg.use_trial = trial;
    for (int r : regs) cg.push_reg(r);
}

std::unique_ptr<codebuf> routine_frame::finish() {
    // Pops mirror the pushes: {rbx, rbp} saved comes back as rbp, then rbx.
    for (auto r = regs.rbegin(); r != regs.rend(); ++r) cg.pop_reg(*r);
    return cg.finish();
}

void step_routine_entry(codegen& cg) {
    using namespace x86;
    // These three registers are callee-saved, so the routine's frame must list them; both stores
    // below address through rbp.
    cg.load_arg(rbp, 0);
    cg.load_arg(rbx, 1);
    cg.load_arg(r14, 2);
    cg.store_double_arg(0, rbp, fields::step());
    cg.emit(insn::of(x86::op::MOV_RM_R, rbx).wide().mem(rbp, fields::flows()));  // mov [flows], rbx
}
