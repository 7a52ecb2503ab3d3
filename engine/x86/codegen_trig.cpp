// Inline emitters of SIN, COS and TAN. The x87 reduces arguments below 2^63
// in magnitude; beyond that it sets C2 and leaves the argument alone, and
// the library routine computes the value instead (codegen/wide_trig.h).
#include <cmath>

#include "x86/codegen.h"
#include "x86/const_fold.h"
#include "x86/wide_trig.h"

namespace {

double sin_of(double x) { return std::sin(x); }
double cos_of(double x) { return std::cos(x); }
double tan_of(double x) { return std::tan(x); }

// fnstsw ax; test ah, 4 (C2: out of range); a short jump on the condition.
int jump_on_range(codegen& cg, int cond) {
    cg.emit(insn::op2(0xDF, 0xE0));
    cg.emit(insn::op(0xF6, 0).rm(4).imm8(0x04));
    return cg.emit_jump(insn::jcc(cond, false));
}

void call_wide(codegen& cg, void (*helper)()) {
    cg.load_address(x86::r11, code_address(helper));
    cg.emit(insn::op(0xFF, 2).rm(x86::r11));  // call r11
}

// x in st(0), with nothing below rsp that the helper's call could overwrite.
void prepare(codegen& cg) {
    cg.force_top();
    cg.flush();
}

void sin_or_cos(codegen& cg, double (*f)(double), uint8_t opcode2, void (*helper)()) {
    if (fold_top(cg, f)) return;
    prepare(cg);
    cg.emit(insn::op2(0xD9, opcode2));
    const int in_range = jump_on_range(cg, x86::cc::e);
    call_wide(cg, helper);
    cg.patch(in_range);
    cg.push_result();
}

}  // namespace

void codegen::sin() { sin_or_cos(*this, sin_of, 0xFE, engine_wide_sin); }  // fsin
void codegen::cos() { sin_or_cos(*this, cos_of, 0xFF, engine_wide_cos); }  // fcos

void codegen::tan() {
    if (fold_top(*this, tan_of)) return;
    prepare(*this);
    reserve_reg();  // the 1.0 that fptan pushes when in range
    emit(insn::op2(0xD9, 0xF2));  // fptan
    const int wide = jump_on_range(*this, x86::cc::ne);
    emit(insn::op2(0xDD, 0xD8));  // fstp st(0): drop the 1.0
    const int done = emit_jump(insn::jmp(false));
    patch(wide);
    call_wide(*this, engine_wide_tan);
    patch(done);
    --reserved;
    push_result();
}
