#include "codegen/index/int_code.h"

#include "x86/codegen.h"
#include "x86/codegen_error.h"

namespace int_code {

namespace {

using namespace x86;

// rax, rcx, rdx: the register numbers equal the stack positions.
const int max_regs = 3;

// mov r10, other (sign-extended), for operands that 64-bit instructions
// cannot take from memory or as an immediate.
int other_register(codegen& cg, const intop& other) {
    if (other.in_reg()) return other.reg();
    if (other.is_const)
        cg.emit(insn::of(x86::op::MOV_RM_IMM32).wide().rm(r10).imm32(other.value));
    else
        cg.emit(insn::of(x86::op::MOVSXD_R_RM, r10).wide().mem(rbp, other.value));  // movsxd
    return r10;
}

// The immediate forms: add/sub r, imm (83 or 81 with /0 or /5), imul r, r, imm.
void combine_const(codegen& cg, op_kind kind, int reg, int32_t v) {
    const bool small = fits8(v);
    if (kind == MUL) {
        insn i = insn::of(small ? x86::op::IMUL_R_RM_IMM8 : x86::op::IMUL_R_RM_IMM32, reg).wide().rm(reg);
        cg.emit(small ? i.imm8(v) : i.imm32(v));
        return;
    }
    insn i = insn::of(kind == ADD ? (small ? x86::op::ADD_RM_IMM8 : x86::op::ADD_RM_IMM32)
                                  : (small ? x86::op::SUB_RM_IMM8 : x86::op::SUB_RM_IMM32)).wide().rm(reg);
    cg.emit(small ? i.imm8(v) : i.imm32(v));
}

}  // namespace

bool load(codegen& cg, intop& op) {
    if (op.in_reg()) return true;
    if (cg.int_regs >= max_regs) return false;
    const int reg = cg.int_regs++;
    cg.claims.scratch(reg);
    if (op.is_const)
        cg.emit(insn::of(x86::op::MOV_RM_IMM32).wide().rm(reg).imm32(op.value));
    else
        cg.emit(insn::of(x86::op::MOVSXD_R_RM, reg).wide().mem(rbp, op.value));  // movsxd reg, [rbp + d]
    op = intop::in_register(reg);
    return true;
}

void release(codegen& cg, int reg) {
    if (cg.int_regs == 0 || reg != cg.int_regs - 1) internal_codegen_error();
    --cg.int_regs;
}

void combine(codegen& cg, op_kind kind, int reg, const intop& other) {
    if (other.is_const) return combine_const(cg, kind, reg, other.value);
    const int r2 = other_register(cg, other);
    static const x86::opcode* const rows[] = {&x86::op::ADD_R_RM, &x86::op::SUB_R_RM};
    if (kind == MUL)
        cg.emit(insn::of(x86::op::IMUL_R_RM, reg).wide().rm(r2));  // imul r, r/m
    else
        cg.emit(insn::of(*rows[kind], reg).wide().rm(r2));
    if (other.in_reg()) release(cg, r2);
}

void negate(codegen& cg, int reg) { cg.emit(insn::of(x86::op::NEG_RM).wide().rm(reg)); }

bool fold(op_kind kind, int32_t a, int32_t b, int32_t& out) {
    const int64_t x = a, y = b;
    const int64_t r = kind == ADD ? x + y : kind == SUB ? x - y : x * y;
    if (r < INT32_MIN || r > INT32_MAX) return false;
    out = int32_t(r);
    return true;
}

}  // namespace int_code
