// The four arithmetic operations and negation over the operand stack. A
// memory operand is used directly by the instruction (fadd qword [m]), so
// only what must be in a register is loaded.
//
// Each result is the double that SSE (and so the interpreter) computes. At
// 53-bit precision an x87 operation on doubles rounds as SSE does, except
// that the register's wider exponent keeps a result beyond the double range
// finite (1e200 * 1e200) and rounds one in the subnormal range to 53 bits
// before storing it rounds it again. So every result goes through memory as
// a double (overflowing there, raising the flag, as SSE does), and a product
// or quotient is computed 2^15360 smaller: the extended format's subnormal
// range then begins where a double's would, and at 53-bit precision its one
// rounding lands on the double's subnormal grid. Scaling a double by that
// power of two and scaling a result back are exact; a sum or difference of
// doubles in the subnormal range is exact anyway.
#include <cmath>
#include <cstring>

#include "x86/codegen.h"

namespace {

// Sign and biased exponent fields of the 80-bit scale factors.
const uint16_t SCALE_DOWN = 16383 - 15360;  // 2^-15360
const uint16_t SCALE_UP = 16383 + 15360;    // 2^15360

struct arith_op {
    double (*fold)(double, double);
    bool scaled;    // a product or quotient
    bool divides;   // the operand b is a divisor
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

const arith_op add_op = {plus, false, false, x86::op::FADD_M64, x86::op::FADD_M64, x86::op::FADDP, x86::op::FADD_STI,
                         x86::op::FADD_STI};
const arith_op sub_op = {minus, false, false, x86::op::FSUB_M64, x86::op::FSUBR_M64, x86::op::FSUBP, x86::op::FSUB_STI,
                         x86::op::FSUBR_STI};
const arith_op mul_op = {times, true, false, x86::op::FMUL_M64, x86::op::FMUL_M64, x86::op::FMULP, x86::op::FMUL_STI,
                         x86::op::FMUL_STI};
const arith_op div_op = {divided, true, true, x86::op::FDIV_M64, x86::op::FDIVR_M64, x86::op::FDIVP, x86::op::FDIV_STI,
                         x86::op::FDIVR_STI};

// st(0) op m, or op against m's kept register; st(0) is counted in reserved.
[[gnu::always_inline]] inline void with_memory(codegen& cg, const x86::opcode& mem, const x86::opcode& kept, const operand& m) {
    const int st = cg.kept_register(m, cg.in_regs + cg.reserved);
    if (st >= 0)
        cg.emit(insn::of(kept, st));
    else
        cg.emit_operand(insn::of(mem), m);
}

// st(0) times an 80-bit power of two, exactly.
void scale_top(codegen& cg, uint16_t factor) {
    const insn load_factor = insn::of(x86::op::FLD_M80).rip(cg.const_offset80(factor));
    if (!cg.kept.empty() || cg.reserved + cg.in_regs < 8) {
        cg.reserve_reg();
        cg.emit(load_factor);                // fld tbyte
        cg.emit(insn::of(x86::op::FMULP));  // fmulp
        --cg.reserved;
        return;
    }
    // Every register holds an operand. The deepest waits in a scratch slot,
    // in its 80-bit form, rather than in a spill slot: the factor must not
    // move the limit of what an expression may hold.
    const int at = cg.scratch_slot(16);
    cg.emit(insn::of(x86::op::FDECSTP));                      // st(7) becomes st(0)
    cg.emit(insn::of(x86::op::FSTP_M80).mem(x86::rsp, at));  // fstp tbyte
    cg.emit(load_factor);
    cg.emit(insn::of(x86::op::FMULP));
    cg.emit(insn::of(x86::op::FLD_M80).mem(x86::rsp, at));  // fld tbyte
    cg.emit(insn::of(x86::op::FINCSTP));                     // and st(7) again
}

// Before the operation st(0) holds a, or b when b_on_top: a factor or the
// dividend is scaled down, the divisor up.
void scale_operand(codegen& cg, const arith_op& op, bool b_on_top) {
    if (op.scaled) scale_top(cg, b_on_top && op.divides ? SCALE_UP : SCALE_DOWN);
}

// A bound of an operand's magnitude: a constant's own, a register's when
// known; -1 for any other.
double magnitude(const operand& o) {
    if (o.kind == operand::in_reg) return o.a == operand::at_most_one ? 1 : o.a == operand::at_most_1024 ? 1024 : -1;
    if (o.kind != operand::constant) return -1;
    const uint64_t bits = o.bits();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return std::fabs(v);
}

// Whether a op b of doubles stays within the double range where a bound of
// one operand says so: x + c and x - c for |c| < 2^970 (half an ulp of the
// largest double, which it rounds back to), x * c for |c| <= 1, x / c for
// |c| >= 1 (c a constant, or for + - * a value of known bound). Such a
// result needs no round trip; a scaled one is already on the double's
// subnormal grid.
bool stays_in_range(const codegen& cg, const arith_op& op) {
    const double a = magnitude(cg.operands[cg.operands.size() - 2]);
    const double b = magnitude(cg.operands.back());
    if (!op.scaled) return (a >= 0 && a < 0x1p970) || (b >= 0 && b < 0x1p970);
    if (op.divides) return cg.operands.back().kind == operand::constant && b >= 1;  // a lower bound
    return (a >= 0 && a <= 1) || (b >= 0 && b <= 1);
}

void finish_result(codegen& cg, const arith_op& op, bool in_range) {
    if (op.scaled) scale_top(cg, SCALE_UP);
    if (!in_range) cg.round_top();
    cg.push_result();
}

// Inline in each of the four operations, so that their rows are constants
// and the instructions' encodings fold.
[[gnu::always_inline]] inline void arith(codegen& cg, const arith_op& op) {
    if (fold_top(cg, op.fold)) return;
    const bool in_range = stays_in_range(cg, op);
    const operand b = cg.pop_operand();
    if (b.kind != operand::in_reg) {
        cg.force_top();
        scale_operand(cg, op, false);
        with_memory(cg, op.mem, op.kept, b);
        return finish_result(cg, op, in_range);
    }
    scale_operand(cg, op, true);
    const operand a = cg.pop_operand();
    if (a.kind == operand::in_reg) {
        cg.emit(insn::of(op.popped));
        --cg.reserved;
        return finish_result(cg, op, in_range);
    }
    // a in memory, b in st(0): the reversed form keeps the result a op b.
    with_memory(cg, op.mem_reverse, op.kept_reverse, a);
    finish_result(cg, op, in_range);
}

}  // namespace

void codegen::add() { arith(*this, add_op); }
void codegen::sub() { arith(*this, sub_op); }
void codegen::mul() { arith(*this, mul_op); }
void codegen::div() { arith(*this, div_op); }

void codegen::round_top() {
    const int at = scratch_slot(8);  // may flush: the round trip starts after it
    round_start = static_cast<int>(code.size());
    emit(insn::of(x86::op::FSTP_M64).mem(x86::rsp, at));  // fstp qword
    emit(insn::of(x86::op::FLD_M64).mem(x86::rsp, at));   // fld qword
    round_end = static_cast<int>(code.size());
}

void codegen::drop_round_trip() {
    // Storing the unrounded value rounds it the same way. A jump target
    // at the end of the code (patch, label) keeps the round trip.
    if (round_end != static_cast<int>(code.size())) return;
    cut_back(static_cast<size_t>(round_start));
}

void codegen::neg() {
    if (all_const(1)) return push_const(-pop_const());
    force_top();
    emit(insn::of(x86::op::FCHS));  // fchs
    push_result();
}
