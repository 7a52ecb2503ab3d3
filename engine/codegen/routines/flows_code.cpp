// The flows of every reservoir into the vector at rbx, in index order: the
// order in which the initial-values routine assigns the reservoirs' places
// in the state vector, so rbx simply walks the vector.
#include "x86/codegen.h"
#include "codegen/routines/fields.h"
#include "codegen/routines/routine_parts.h"
#include "engine/model.h"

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
