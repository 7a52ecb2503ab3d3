#include "x86/codegen.h"
#include "x86/codegen_error.h"
#include "codegen/index/index_code.h"
#include "codegen/index/int_code.h"

namespace {

using namespace x86;

// eax = rax saturated to 32 bits by its sign, as round_int saturates:
// ecx = 0x7FFFFFFF or 0x80000000 by the sign of rax; taken when rax is not
// the sign extension of eax.
void saturate_rax(codegen& cg) {
    cg.claims.scratch(rcx);
    cg.claims.scratch(rdx);
    cg.emit(insn::of(x86::op::MOV_RM_R, rax).wide().rm(rcx));              // mov rcx, rax
    cg.emit(insn::of(x86::op::SAR_RM_IMM8).wide().rm(rcx).imm8(63));       // sar rcx, 63
    cg.emit(insn::of(x86::op::XOR_RM_IMM32).rm(rcx).imm32(0x7FFFFFFF));     // xor ecx, 0x7FFFFFFF
    cg.emit(insn::of(x86::op::MOVSXD_R_RM, rdx).wide().rm(rax));              // movsxd rdx, eax
    cg.emit(insn::of(x86::op::CMP_R_RM, rdx).wide().rm(rax));              // cmp rdx, rax
    cg.emit(insn::of(x86::op::CMOVNE_R_RM, rax).rm(rcx));              // cmovne eax, ecx
}

}  // namespace

void index_to_eax(codegen& cg, enode& e) {
    const size_t start = cg.code.size();
    cg.claims.scratch(rax);
    cg.int_regs = 0;
    intop r;
    const bool integer = e.gencode_index(cg, r);
    if (integer && r.is_const) {
        cg.emit(insn::of(x86::op::MOV_R_IMM, rax).imm32(r.value));  // mov eax, imm32
    } else if (integer && r.in_data()) {
        cg.emit(insn::of(x86::op::MOV_R_RM, rax).mem(rbp, r.value));  // mov eax, [rbp + d]
    } else if (integer) {
        if (r.reg() != rax || cg.int_regs != 1) internal_codegen_error();
        saturate_rax(cg);
    } else {
        // Whatever the attempt emitted is discarded: integer code moves no
        // stack and adds no constants.
        cg.cut_back(start);
        cg.int_regs = 0;
        e.gencode(cg);
        to_int(cg, rax);
    }
    cg.int_regs = 0;
}
