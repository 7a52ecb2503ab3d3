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
    const x86::opcode& kept;          // st(0) op st(i), into st(0)
    const x86::opcode& kept_reverse;  // st(i) op st(0), into st(0)
};

double plus(double a, double b) { return a + b; }
double minus(double a, double b) { return a - b; }
double times(double a, double b) { return a * b; }
double divided(double a, double b) { return a / b; }

const arith_op add_op = {plus, x86::op::FADD_M64, x86::op::FADD_M64, x86::op::FADDP, x86::op::FADD_STI,
                         x86::op::FADD_STI};
const arith_op sub_op = {minus, x86::op::FSUB_M64, x86::op::FSUBR_M64, x86::op::FSUBP, x86::op::FSUB_STI,
                         x86::op::FSUBR_STI};
const arith_op mul_op = {times, x86::op::FMUL_M64, x86::op::FMUL_M64, x86::op::FMULP, x86::op::FMUL_STI,
                         x86::op::FMUL_STI};
const arith_op div_op = {divided, x86::op::FDIV_M64, x86::op::FDIVR_M64, x86::op::FDIVP, x86::op::FDIV_STI,
                         x86::op::FDIVR_STI};

// st(0) op m, or op against m's kept register; st(0) is counted in reserved.
void with_memory(codegen& cg, const x86::opcode& mem, const x86::opcode& kept, const operand& m) {
    const int st = cg.kept_register(m, cg.in_regs + cg.reserved);
    if (st >= 0)
        cg.emit(insn::of(kept, st));
    else
        cg.emit_operand(insn::of(mem), m);
}

void arith(codegen& cg, const arith_op& op) {
    if (fold_top(cg, op.fold)) return;
    const operand b = cg.pop_operand();
    if (b.kind != operand::in_reg) {
        cg.force_top();
        with_memory(cg, op.mem, op.kept, b);
        return cg.push_result();
    }
    const operand a = cg.pop_operand();
    if (a.kind == operand::in_reg) {
        cg.emit(insn::of(op.popped));
        --cg.reserved;
        return cg.push_result();
    }
    // a in memory, b in st(0): the reversed form keeps the result a op b.
    with_memory(cg, op.mem_reverse, op.kept_reverse, a);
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
