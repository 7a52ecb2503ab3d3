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

namespace {

// Moves rbx on by the bytes the scalar flows before it stored at constant
// displacements.
void catch_up(codegen& cg, int32_t& walked) {
    using namespace x86;
    if (walked == 0) return;
    insn add = insn::of(x86::fits8(walked) ? x86::op::ADD_RM_IMM8 : x86::op::ADD_RM_IMM32).wide().rm(rbx);
    cg.emit(x86::fits8(walked) ? add.imm8(walked) : add.imm32(walked));  // add rbx, walked
    walked = 0;
}

}  // namespace

void flows_code(codegen& cg, model& m, const flow_copies& copied) {
    using namespace x86;
    // Scalar flows go to [rbx + walked]; rbx itself moves only where an
    // array's element count, known at run time, follows.
    int32_t walked = 0;
    for (symbol& s : m.symbols) {
        if (!(s.flags & S_RESERVOIR)) continue;
        if (s.is_array()) {
            catch_up(cg, walked);
            array_flows_code(cg, s, copied);
            cg.emit(insn::of(x86::op::MOV_R_RM, r10).mem(rbp, fields::bytes(s)));  // mov r10d, [bytes]
            cg.emit(insn::of(x86::op::ADD_R_RM, rbx).wide().rm(r10));              // add rbx, r10
        } else {
            if (walked > INT32_MAX - 8) catch_up(cg, walked);
            if (!copied.stored(s)) {
                s.step_eq.front().expr->gencode(cg);
                cg.store_based(rbx, walked);
            }
            walked += 8;
        }
    }
}
