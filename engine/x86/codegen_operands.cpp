// Operand-stack entries pushed, inspected, copied and discarded.
#include <cstring>

#include "x86/codegen.h"
#include "x86/codegen_error.h"

void codegen::push_const(uint32_t low, uint32_t high) {
    push_operand({operand::constant, static_cast<int64_t>(low), static_cast<int32_t>(high)});
}

void codegen::push_const(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    push_const(static_cast<uint32_t>(bits), static_cast<uint32_t>(bits >> 32));
}

// Its payload is that of the interpreter's NaN (the single-precision
// signalling NaN widened): loaded, both give the same quiet NaN, bit for bit.
void codegen::push_nan() { push_const(0x20000000u, 0x7FF00000u); }

void codegen::push_absolute(const void* address) {
    push_operand({operand::absolute, reinterpret_cast<int64_t>(address), 0});
}

void codegen::push_indexed(int base, int index) { push_operand({operand::indexed, base, index}); }

void codegen::load_int(int reg, int32_t disp) {
    reserve_reg();
    emit(insn::of(x86::op::FILD_M32).mem(reg, disp));  // fild dword
    push_result();
}

double codegen::pop_const() {
    const operand o = pop_operand();
    if (o.kind != operand::constant) internal_codegen_error();
    const uint64_t bits = o.bits();
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

void codegen::dup(int n) {
    if (n < 0 || n >= static_cast<int>(operands.size())) internal_codegen_error();
    const size_t at = operands.size() - 1 - n;
    const operand o = operands[at];
    if (o.kind != operand::in_reg) return push_operand(o);
    // Register numbers count from the top of the x87 stack, where nothing
    // may be in flight.
    if (reserved != 0) internal_codegen_error();
    int below = 0;  // register-kind entries below this one
    for (size_t k = 0; k < at; ++k) below += operands[k].kind == operand::in_reg;
    if (below >= spilled) {
        reserve_reg();  // may move the entry itself into a spill slot
        if (below >= spilled) {
            const int st = in_regs + spilled - 1 - below;
            emit(insn::of(x86::op::FLD_STI, st));  // fld st(i)
            return push_result();
        }
        --reserved;
    }
    push_based(x86::rsp, spill_slot(below));
}

void codegen::drop() {
    const operand o = pop_operand();
    if (o.kind != operand::in_reg) return;  // spilled or in memory: nothing to remove
    emit(insn::of(x86::op::FSTP_STI));  // fstp st(0)
    --reserved;
}
