// Routine 2, flows: the derivatives at the current values into k. The flows
// of every reservoir go into the vector at rbx in index order: the order in
// which the initial-values routine assigns the reservoirs' places in the
// state vector, so rbx simply walks the vector.
#include "codegen/routines/fields.h"
#include "codegen/routines/routine_parts.h"
#include "engine/model.h"
#include "x86/codebuf.h"
#include "x86/codegen.h"

std::unique_ptr<codebuf> gen_flows(model& m, codegen& cg) {
    using namespace x86;
    routine_frame frame(cg, {rbx, rbp, r12, r13}, false);
    cg.load_arg(rbp, 0);
    cg.load_arg(rbx, 1);
    flows_code(cg, m);
    return frame.finish();
}

void flows_code(codegen& cg, model& m) {
    using namespace x86;
    for (symbol& s : m.symbols) {
        if (!(s.flags & S_RESERVOIR)) continue;
        if (s.is_array()) {
            element_loop_code(cg, s, loop_dest::from(rbx), true, loop_mode::evaluate);
            cg.emit(insn::of(x86::op::MOV_R_RM, r10).mem(rbp, fields::bytes(s)));  // mov r10d, [bytes]
            cg.emit(insn::of(x86::op::ADD_R_RM, rbx).wide().rm(r10));              // add rbx, r10
        } else {
            s.step_eq.front().expr->gencode(cg);
            cg.store_based(rbx, 0);
            cg.emit(insn::of(x86::op::ADD_RM_IMM8).wide().rm(rbx).imm8(8));  // add rbx, 8
        }
    }
}
