// The mathematical builtins: ABS, ROUND, INT and SQRT inline, SIN, COS,
// TAN, EXP, LOGN, LOG10 and ARCTAN as calls of the run-time library's
// routines that the interpreter calls, so that both give the same values.
// Each replaces the top entry by the function's value; a constant argument is
// folded with the routine the interpreter calls.
#include <math.h>

#include <cmath>

#include "builtins/math_functions.h"
#include "x86/codegen.h"

namespace {

// f on st(0) by one instruction that needs no further register.
void in_place(codegen& cg, double (*f)(double), const x86::opcode& instruction) {
    if (fold_top(cg, f)) return;
    cg.force_top();
    cg.emit(insn::of(instruction));
    cg.push_result();
}

// f(st(0)) through call_library, which keeps the rest of the x87 stack: no
// operand is spilled for the call. `bound` is what the arithmetic may know
// of the value's magnitude (operand::in_reg).
void library_call(codegen& cg, double (*f)(double), int64_t bound = 0) {
    if (fold_top(cg, f)) return;
    cg.force_top();
    cg.call_library(code_address(f));
    cg.push_result();
    cg.operands.back().a = bound;
}

double fabs_of(double x) { return std::fabs(x); }
double floor_of(double x) { return std::floor(x); }
double sqrt_of(double x) { return std::sqrt(x); }

}  // namespace

void codegen::abs() { in_place(*this, fabs_of, x86::op::FABS); }
void codegen::round() { in_place(*this, mathfn::rint, x86::op::FRNDINT); }  // nearest, ties to even
void codegen::sqrt() { in_place(*this, sqrt_of, x86::op::FSQRT); }

void codegen::floor() {
    if (fold_top(*this, floor_of)) return;
    force_top();
    // Round down for one frndint, then back to nearest, the mode runs use.
    const int cw = scratch_slot(2);
    emit(insn::of(x86::op::FNSTCW_M16).mem(x86::rsp, cw));                // fnstcw
    emit(insn::of(x86::op::OR_RM8_IMM8).mem(x86::rsp, cw + 1).imm8(0x04));  // or byte: RC = down
    emit(insn::of(x86::op::FLDCW_M16).mem(x86::rsp, cw));                // fldcw
    emit(insn::of(x86::op::FRNDINT));                              // frndint
    emit(insn::of(x86::op::AND_RM8_IMM8).mem(x86::rsp, cw + 1).imm8(0xF3));  // and byte: RC = nearest
    emit(insn::of(x86::op::FLDCW_M16).mem(x86::rsp, cw));                // fldcw
    push_result();
}

// The routines of the builtin table, by the same addresses.
// A logarithm of a double lies within 745 of 0, an arctangent within 2.
void codegen::sin() { library_call(*this, ::sin, operand::at_most_one); }
void codegen::cos() { library_call(*this, ::cos, operand::at_most_one); }
void codegen::tan() { library_call(*this, ::tan); }
void codegen::exp() { library_call(*this, ::exp); }
void codegen::ln() { library_call(*this, ::log, operand::at_most_1024); }
void codegen::log10() { library_call(*this, ::log10, operand::at_most_1024); }
void codegen::arctan() { library_call(*this, ::atan, operand::at_most_1024); }
