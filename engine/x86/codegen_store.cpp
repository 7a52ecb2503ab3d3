// Popping a double into memory or into a call's argument slot, or storing
// it and keeping it. A value in a register is stored with fstp (fst); any
// other is copied through r10, which no operand addresses, without touching
// the x87 stack.
#include "x86/codegen.h"
#include "x86/codegen_error.h"

namespace {

// Records built where they are used (not objects initialised at load time),
// so that their encodings fold.
insn copy_in() { return insn::of(x86::op::MOV_R_RM, x86::r10).wide(); }   // mov r10, [source]
insn copy_out() { return insn::of(x86::op::MOV_RM_R, x86::r10).wide(); }  // mov [destination], r10
// The store: fstp qword when the value is in st(0), else the copy out of r10.
insn store_of(bool in_st0) { return in_st0 ? insn::of(x86::op::FSTP_M64) : copy_out(); }

// Pops the top entry and, when it is not in a register, loads it into r10;
// true when it is in st(0), now counted in `reserved`.
bool pop_for_store(codegen& cg) {
    const operand o = cg.pop_operand();
    if (o.kind == operand::in_reg) {
        cg.drop_round_trip();
        return true;
    }
    cg.emit_operand(copy_in(), o);
    return false;
}

}  // namespace

void codegen::store_abs(const void* address) {
    const bool in_st0 = pop_for_store(*this);
    emit_abs(store_of(in_st0), address);
    if (in_st0) --reserved;
}

void codegen::store_based(int reg, int32_t disp) {
    forget_kept(reg, disp);
    const bool in_st0 = pop_for_store(*this);
    emit(store_of(in_st0).mem(reg, disp));
    if (in_st0) --reserved;
}

void codegen::store_indexed(int base, int index, int scale, int32_t disp) {
    const bool in_st0 = pop_for_store(*this);
    emit(store_of(in_st0).mem(base, index, scale, disp));
    if (in_st0) --reserved;
}

void codegen::push_call_arg() {
    // The source is read first: a spill slot's displacement changes when
    // reserving the argument slot flushes.
    const bool in_st0 = pop_for_store(*this);
    const int at = reserve_slot(8);
    emit(store_of(in_st0).mem(x86::rsp, at));
    if (in_st0) --reserved;
}

void codegen::copy_based(int reg, int32_t disp) {
    forget_kept(reg, disp);
    copy_top(insn::of(x86::op::FST_M64).mem(reg, disp), copy_out().mem(reg, disp));
}

void codegen::copy_indexed(int base, int index, int32_t disp) {
    copy_top(insn::of(x86::op::FST_M64).mem(base, index, 1, disp), copy_out().mem(base, index, 1, disp));
}

void codegen::copy_top(const insn& fst, const insn& out) {
    if (operands.empty()) internal_codegen_error();
    const operand& o = operands.back();
    if (o.kind == operand::in_reg && in_regs >= 1) {
        if (reserved != 0) internal_codegen_error();  // st(0) is not the top entry
        emit(fst);  // fst qword
        return;
    }
    // In memory or spilled (the top entry's slot is the last one filled).
    const operand source = o.kind == operand::in_reg ? operand{operand::based, x86::rsp, spill_slot(spilled - 1)} : o;
    emit_operand(copy_in(), source);
    emit(out);
}
