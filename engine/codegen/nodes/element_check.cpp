/*
 * Emits the NaN path first and returns the jump that the caller joins after its in-range code.
 */
#include "codegen/nodes/element_check.h"

#include "x86/codegen.h"
#include "codegen/index/index_code.h"
#include "codegen/routines/fields.h"
#include "engine/symbol.h"

int nan_unless_below(codegen& cg, const insn& compare) {
    int jump = cg.branch(compare, insn::jcc(x86::cc::b, false));
    cg.push_nan();
    cg.jump_over(jump, true);
    return jump;
}

int nan_unless_element(codegen& cg, const symbol& s, const enode_list& indexes) {
    element_number(cg, s, indexes);
    // Element 2 becomes 16; the out-of-range mark 0xFFFFFFFF becomes 0xFFFFFFF8, still above any
    // array's byte count.
    cg.emit(insn::of(x86::op::SHL_RM_IMM8).rm(x86::rax).imm8(3));  // shl eax, 3: a byte offset
    return nan_unless_below(cg, insn::of(x86::op::CMP_R_RM, x86::rax).mem(x86::rbp, fields::bytes(s)));  // cmp eax, [bytes]
}
