// The test of a condition: IF's THEN branch runs when the value is true,
// that is unequal to 0 and not a NaN.
#include "codegen/codegen.h"

int codegen::branch_if_zero() {
    force_top();
    emit_const(insn::op(0xDC, 3), 0);  // fcomp qword [0.0]
    --reserved;
    emit(insn::op2(0xDF, 0xE0));  // fnstsw ax
    // C3 is set for equal and for unordered.
    return branch(insn::op(0xF6, 0).rm(4).imm8(0x40), insn::jcc(x86::cc::ne, true));
}
