// The four arithmetic operations and negation over the operand stack. A
// memory operand is used directly by the instruction (fadd qword [m]), so
// only what must be in a register is loaded.
#include "x86/codegen.h"

namespace {

struct arith_op {
    double (*fold)(double, double);
    const x86::opcode& mem;          // st(0) op m
    const x86::opcode& mem_reverse;  // m op st(0)
    const x86::opcode& popped;       // st(1) op st(0), popping
};

double plus(double a, double b) { return a + b; }
double minus(double a, double b) { return a - b; }
double times(double a, double b) { return a * b; }
double divided(double a, double b) { return a / b; }

const arith_op add_op = {plus, x86::op::FADD_M64, x86::op::FADD_M64, x86::op::FADDP};
const arith_op sub_op = {minus, x86::op::FSUB_M64, x86::op::FSUBR_M64, x86::op::FSUBP};
const arith_op mul_op = {times, x86::op::FMUL_M64, x86::op::FMUL_M64, x86::op::FMULP};
const arith_op div_op = {divided, x86::op::FDIV_M64, x86::op::FDIVR_M64, x86::op::FDIVP};

void arith(codegen& cg, const arith_op& op) {
    if (fold_top(cg, op.fold)) return;
    const operand b = cg.pop_operand();
    if (b.kind != operand::in_reg) {
        cg.force_top();
        cg.emit_operand(insn::of(op.mem), b);
        return cg.push_result();
    }
    const operand a = cg.pop_operand();
    if (a.kind == operand::in_reg) {
        cg.emit(insn::of(op.popped));
        --cg.reserved;
        return cg.push_result();
    }
    // a in memory, b in st(0): the reversed form keeps the result a op b.
    cg.emit_operand(insn::of(op.mem_reverse), a);
    cg.push_result();
}

}  // namespace

void codegen::add() { arith(*this, add_op); }
void codegen::sub() { arith(*this, sub_op); }
void codegen::mul() { arith(*this, mul_op); }
void codegen::div() { arith(*this, div_op); }

void codegen::neg() {
    if (all_const(1)) return push_const(-pop_const());
    force_top();
    emit(insn::of(x86::op::FCHS));  // fchs
    push_result();
}
