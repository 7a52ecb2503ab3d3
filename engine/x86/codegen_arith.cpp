// The four arithmetic operations and negation over the operand stack. A
// memory operand is used directly by the instruction (fadd qword [m]), so
// only what must be in a register is loaded.
#include "x86/codegen.h"
#include "x86/const_fold.h"

namespace {

struct arith_op {
    double (*fold)(double, double);
    int mem;          // /r of the memory form computing st(0) op m
    int mem_reverse;  // /r of the memory form computing m op st(0)
    uint8_t popped;   // DE xx: st(1) op st(0), popping
};

double plus(double a, double b) { return a + b; }
double minus(double a, double b) { return a - b; }
double times(double a, double b) { return a * b; }
double divided(double a, double b) { return a / b; }

const arith_op add_op = {plus, 0, 0, 0xC1};
const arith_op sub_op = {minus, 4, 5, 0xE9};
const arith_op mul_op = {times, 1, 1, 0xC9};
const arith_op div_op = {divided, 6, 7, 0xF9};

void arith(codegen& cg, const arith_op& op) {
    if (fold_top(cg, op.fold)) return;
    const operand b = cg.pop_operand();
    if (b.kind != operand::in_reg) {
        cg.force_top();
        cg.emit_operand(insn::op(0xDC, op.mem), b);
        return cg.push_result();
    }
    const operand a = cg.pop_operand();
    if (a.kind == operand::in_reg) {
        cg.emit(insn::op2(0xDE, op.popped));
        --cg.reserved;
        return cg.push_result();
    }
    // a in memory, b in st(0): the reversed form keeps the result a op b.
    cg.emit_operand(insn::op(0xDC, op.mem_reverse), a);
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
    emit(insn::op2(0xD9, 0xE0));  // fchs
    push_result();
}
