// The rounding conversion of a double index to a 32-bit integer, exactly as
// round_int converts: a value whose magnitude is not below 2^32 (NaN and the
// infinities included) saturates by its sign bit without being converted;
// any other is rounded in the current rounding mode by cvtsd2si into 64
// bits and then saturated to 32. So no conversion ever overflows, and the
// conversion raises no flag that the run reports, as round_int raises none.
#include "x86/codegen.h"
#include "codegen/index/index_code.h"
#include "engine/numerics.h"

void to_int(codegen& cg, int reg) {
    using namespace x86;
    if (cg.all_const(1)) {
        cg.emit(insn::of(x86::op::MOV_R_IMM, reg).imm32(round_int(cg.pop_const())));  // mov reg, imm32
        return;
    }
    const int slot = cg.scratch_slot(8);
    const operand o = cg.pop_operand();
    if (o.kind == operand::in_reg) {
        cg.emit(insn::of(x86::op::FSTP_M64).mem(rsp, slot));  // fstp qword [slot]
        --cg.reserved;
        cg.emit(insn::of(x86::op::MOV_R_RM, r10).wide().mem(rsp, slot));  // mov r10, [slot]: the bits
    } else {
        // A double in memory: its bits are copied, the x87 stack is not used.
        cg.emit_operand(insn::of(x86::op::MOV_R_RM, r10).wide(), o);
        cg.emit(insn::of(x86::op::MOV_RM_R, r10).wide().mem(rsp, slot));
    }
    // r11d = 0x7FFFFFFF, or 0x80000000 when the sign bit is set.
    cg.emit(insn::of(x86::op::MOV_RM_R, r10).wide().rm(r11));             // mov r11, r10
    cg.emit(insn::of(x86::op::SAR_RM_IMM8).wide().rm(r11).imm8(63));      // sar r11, 63
    cg.emit(insn::of(x86::op::XOR_RM_IMM32).rm(r11).imm32(0x7FFFFFFF));    // xor r11d, 0x7FFFFFFF
    cg.emit(insn::of(x86::op::SHR_RM_IMM8).wide().rm(r10).imm8(52));      // shr r10, 52
    cg.emit(insn::of(x86::op::AND_RM_IMM32).rm(r10).imm32(0x7FF));         // and r10d, 0x7FF: the exponent
    cg.emit(insn::of(x86::op::CMP_RM_IMM32).rm(r10).imm32(1023 + 32));     // cmp r10d, exponent of 2^32
    const int big = cg.emit_jump(insn::jcc(cc::ae, false));
    cg.emit(insn::of(x86::op::CVTSD2SI_R_M, r10).wide().mem(rsp, slot));  // cvtsd2si r10, [slot]
    cg.emit(insn::of(x86::op::MOVSXD_R_RM, reg).wide().rm(r10));             // movsxd reg, r10d
    cg.emit(insn::of(x86::op::CMP_R_RM, reg).wide().rm(r10));             // cmp reg, r10
    cg.emit(insn::of(x86::op::CMOVNE_R_RM, reg).rm(r11));             // cmovne reg, r11d
    const int done = cg.emit_jump(insn::jmp(false));
    cg.patch(big);
    cg.emit(insn::of(x86::op::MOV_R_RM, reg).rm(r11));                    // mov reg, r11d
    cg.patch(done);
}
