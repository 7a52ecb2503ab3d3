// MIN and MAX of the top two entries (also the LIMIT clamp). The value in a
// register is compared with the other and a short local jump keeps or
// replaces it. With equal or unordered operands the result follows from
// where they lie: both in registers, min gives b and max a; one in memory,
// min gives the register operand and max the memory operand.
#include <cmath>

#include "x86/codegen.h"

namespace {

void status_to_ax(codegen& cg) {
    cg.claims.scratch(x86::rax);
    cg.emit(insn::of(x86::op::FNSTSW_AX));  // fnstsw ax
}

// test ah, 0x41 (C0 or C3: st(0) below or equal to the other, or unordered)
// and the jump that keeps st(0): taken on "not above" for min, "above" for max.
int keep_jump(codegen& cg, bool is_min) {
    status_to_ax(cg);
    cg.emit(insn::of(x86::op::TEST_RM8_IMM8).rm(4).imm8(0x41));
    return cg.emit_jump(insn::jcc(is_min ? x86::cc::ne : x86::cc::e, false));
}

// a in st(1), b in st(0), compared unordered (a NaN raises no flag, as in
// the interpreter): the jump keeps b, else a is taken.
void select_registers(codegen& cg, bool is_min) {
    cg.emit(insn::of(x86::op::FUCOM_STI, 1));  // fucom st(1)
    const int keep = keep_jump(cg, is_min);
    cg.emit(insn::of(x86::op::FXCH_STI, 1));  // fxch st(1)
    cg.patch(keep);
    cg.emit(insn::of(x86::op::FSTP_STI, 1));  // fstp st(1)
    --cg.reserved;
    cg.push_result();
}

// st(0) against memory operand m, which the unordered compare takes only
// from a register: m goes below st(0), so that, equal or unordered, min
// keeps the register operand and max the memory operand.
void select_memory(codegen& cg, const operand& m, bool is_min) {
    cg.reserve_reg();
    cg.emit_operand(insn::of(x86::op::FLD_M64), m);  // fld qword
    cg.emit(insn::of(x86::op::FXCH_STI, 1));         // fxch st(1)
    select_registers(cg, is_min);
}

void select(codegen& cg, bool is_min) {
    if (cg.all_const(2)) {
        const double b = cg.pop_const();
        const double a = cg.pop_const();
        const bool first = is_min ? !std::isgreaterequal(a, b) : std::isgreater(a, b);
        return cg.push_const(first ? a : b);
    }
    const operand b = cg.pop_operand();
    if (b.kind != operand::in_reg) {
        cg.force_top();
        return select_memory(cg, b, is_min);
    }
    const operand a = cg.pop_operand();
    if (a.kind != operand::in_reg) return select_memory(cg, a, is_min);
    select_registers(cg, is_min);
}

}  // namespace

void codegen::min() { select(*this, true); }
void codegen::max() { select(*this, false); }
