// The inline emitter of EXP: 2^(x log2 e), the power split into an integer
// n (fscale) and a fraction f (f2xm1). An infinite x would make f = inf - inf
// a NaN, so the infinities take a path of their own and give what exp gives:
// +inf for +inf, 0 for -inf, without a flag.
#include <cmath>

#include "x86/codegen.h"
#include "x86/const_fold.h"

namespace {

double exp_of(double x) { return std::exp(x); }

void x87(codegen& cg, uint8_t a, uint8_t b) { cg.emit(insn::op2(a, b)); }

// cmp ah, value; a short jump on the condition.
int jump_if_ah(codegen& cg, uint8_t value, int cond) {
    cg.emit(insn::op(0x80, 7).rm(4).imm8(value));
    return cg.emit_jump(insn::jcc(cond, false));
}

}  // namespace

void codegen::exp() {
    if (fold_top(*this, exp_of)) return;
    const operand x = pop_operand();
    reserve_reg();
    x87(*this, 0xD9, 0xEA);  // fldl2e
    if (x.kind == operand::in_reg) {
        x87(*this, 0xDE, 0xC9);  // fmulp
        --reserved;
    } else {
        emit_operand(insn::op(0xDC, 1), x);  // fmul qword
    }
    // t = x log2 e. Classify it, then load what the finite path needs, so
    // that every path starts from the same registers: [1, t, t].
    x87(*this, 0xD9, 0xE5);  // fxam
    x87(*this, 0xDF, 0xE0);  // fnstsw ax
    reserve_reg();
    x87(*this, 0xD9, 0xC0);  // fld st(0)
    reserve_reg();
    x87(*this, 0xD9, 0xE8);  // fld1
    emit(insn::op(0x80, 4).rm(4).imm8(0x47));  // and ah: C3 C2 C1 C0
    const int plus_inf = jump_if_ah(*this, 0x05, x86::cc::e);
    const int finite = jump_if_ah(*this, 0x07, x86::cc::ne);
    // -inf: 0.
    x87(*this, 0xDD, 0xD8);  // fstp st(0), three times
    x87(*this, 0xDD, 0xD8);
    x87(*this, 0xDD, 0xD8);
    x87(*this, 0xD9, 0xEE);  // fldz
    const int done_minus = emit_jump(insn::jmp(false));
    patch(plus_inf);  // +inf: t itself
    x87(*this, 0xDD, 0xD8);
    x87(*this, 0xDD, 0xD8);
    const int done_plus = emit_jump(insn::jmp(false));
    patch(finite);
    x87(*this, 0xD9, 0xC9);  // fxch st(1): [t, 1, t]
    x87(*this, 0xD9, 0xFC);  // frndint: [n, 1, t]
    x87(*this, 0xDC, 0xEA);  // fsub st(2), st(0): [n, 1, f]
    x87(*this, 0xD9, 0xCA);  // fxch st(2): [f, 1, n]
    x87(*this, 0xD9, 0xF0);  // f2xm1: [2^f - 1, 1, n]
    x87(*this, 0xDE, 0xC1);  // faddp: [2^f, n]
    x87(*this, 0xD9, 0xFD);  // fscale: [2^(f + n), n]
    x87(*this, 0xDD, 0xD9);  // fstp st(1)
    patch(done_minus);
    patch(done_plus);
    reserved -= 2;
    push_result();
}
