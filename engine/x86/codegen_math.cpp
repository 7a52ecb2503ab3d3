// Inline emitters of ABS, ROUND, INT, SQRT, LOGN, LOG10 and ARCTAN: each
// replaces the top entry by the function's value. A constant argument is
// folded with the routine the interpreter calls.
#include <cmath>

#include "builtins/math_functions.h"
#include "x86/codegen.h"
#include "x86/const_fold.h"

namespace {

// f on st(0) by one instruction that needs no further register.
void in_place(codegen& cg, double (*f)(double), uint8_t opcode2) {
    if (fold_top(cg, f)) return;
    cg.force_top();
    cg.emit(insn::op2(0xD9, opcode2));
    cg.push_result();
}

// y * log2(x) with the constant y loaded first, so that an argument in
// memory is loaded after it and needs no fxch.
void logarithm(codegen& cg, double (*f)(double), uint8_t load_constant) {
    if (fold_top(cg, f)) return;
    const operand x = cg.pop_operand();
    cg.reserve_reg();
    cg.emit(insn::op2(0xD9, load_constant));
    if (x.kind == operand::in_reg) {
        cg.emit(insn::op2(0xD9, 0xC9));  // fxch st(1)
    } else {
        cg.reserve_reg();
        cg.emit_operand(insn::op(0xDD, 0), x);  // fld qword
    }
    cg.emit(insn::op2(0xD9, 0xF1));  // fyl2x: st(1) * log2(st(0)), popping
    --cg.reserved;
    cg.push_result();
}

double fabs_of(double x) { return std::fabs(x); }
double floor_of(double x) { return std::floor(x); }
double sqrt_of(double x) { return std::sqrt(x); }
double log_of(double x) { return std::log(x); }
double log10_of(double x) { return std::log10(x); }
double atan_of(double x) { return std::atan(x); }

}  // namespace

void codegen::abs() { in_place(*this, fabs_of, 0xE1); }     // fabs
void codegen::round() { in_place(*this, mathfn::rint, 0xFC); }  // frndint: nearest, ties to even
void codegen::sqrt() { in_place(*this, sqrt_of, 0xFA); }    // fsqrt

void codegen::floor() {
    if (fold_top(*this, floor_of)) return;
    force_top();
    // Round down for one frndint, then back to nearest, the mode runs use.
    const int cw = scratch_slot(2);
    emit(insn::op(0xD9, 7).mem(x86::rsp, cw));                // fnstcw
    emit(insn::op(0x80, 1).mem(x86::rsp, cw + 1).imm8(0x04));  // or byte: RC = down
    emit(insn::op(0xD9, 5).mem(x86::rsp, cw));                // fldcw
    emit(insn::op2(0xD9, 0xFC));                              // frndint
    emit(insn::op(0x80, 4).mem(x86::rsp, cw + 1).imm8(0xF3));  // and byte: RC = nearest
    emit(insn::op(0xD9, 5).mem(x86::rsp, cw));                // fldcw
    push_result();
}

void codegen::ln() { logarithm(*this, log_of, 0xED); }       // fldln2
void codegen::log10() { logarithm(*this, log10_of, 0xEC); }  // fldlg2

void codegen::arctan() {
    if (fold_top(*this, atan_of)) return;
    force_top();
    reserve_reg();
    emit(insn::op2(0xD9, 0xE8));  // fld1
    emit(insn::op2(0xD9, 0xF3));  // fpatan: atan(st(1) / st(0)), popping
    --reserved;
    push_result();
}
