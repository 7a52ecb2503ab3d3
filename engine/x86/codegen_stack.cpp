// The bookkeeping of the machine stack of the routine being generated.
#include "x86/codegen.h"
#include "x86/codegen_error.h"

// Every instruction that moves rsp is followed by this, so the unwind rows
// know the frame address at every call.
void codegen::stack_moved() { frame.cfa(static_cast<int>(code.size()), cfa_offset()); }

void codegen::add_rsp(int amount) {
    insn i = insn::of(x86::fits8(amount) ? x86::op::ADD_RM_IMM8 : x86::op::ADD_RM_IMM32).wide().rm(x86::rsp);
    emit(x86::fits8(amount) ? i.imm8(amount) : i.imm32(amount));
}

void codegen::flush() {
    if (pending_adjust == 0) return;
    add_rsp(pending_adjust);
    stack_offset -= pending_adjust;
    pending_adjust = 0;
    stack_moved();
}

void codegen::push_reg(int reg) {
    flush();
    emit(insn::of(x86::op::PUSH_R, reg));
    stack_offset += 8;
    stack_moved();
    frame.pushed(static_cast<int>(code.size()), reg, cfa_offset());
}

void codegen::pop_reg(int reg) {
    flush();
    const int slot = cfa_offset();
    emit(insn::of(x86::op::POP_R, reg));
    stack_offset -= 8;
    stack_moved();
    frame.popped(static_cast<int>(code.size()), reg, slot);
}

void codegen::push_imm(int64_t value) {
    if (value >= INT32_MIN && value <= INT32_MAX) {
        flush();
        emit(insn::of(x86::op::PUSH_IMM32).imm32(static_cast<int32_t>(value)));
        stack_offset += 8;
        stack_moved();
        return;
    }
    // No push takes a 64-bit immediate.
    emit(insn::of(x86::op::MOV_R_IMM, x86::r11).wide().imm64(value));
    push_reg(x86::r11);
}

int codegen::reserve_slot(int bytes) {
    if (pending_adjust - bytes < -red_zone) flush();
    below_held(pending_adjust);
    pending_adjust -= bytes;
    return pending_adjust;
}

void codegen::push_held(int reg) {
    push_reg(reg);
    held.push_back(stack_offset);
}

void codegen::pop_held(int reg) {
    flush();
    if (held.empty() || held.back() != stack_offset) internal_codegen_error();
    held.pop_back();
    pop_reg(reg);
}

int codegen::held_slot() const {
    if (held.empty()) internal_codegen_error();
    return stack_offset - held.back();
}

void codegen::load_arg(int reg, int n) {
    if (!args_live || n < 0 || n >= 6) internal_codegen_error();
    // The argument lives in reg for the rest of the routine.
    claims.claim(reg, reg == x86::rbp ? register_claims::data_block : register_claims::vector);
    emit(insn::of(x86::op::MOV_R_RM, reg).wide().rm(x86::int_arg(n)));
}

void codegen::store_double_arg(int n, int base, int32_t disp) {
    if (!args_live || n < 0 || n >= 8) internal_codegen_error();
    emit(insn::of(x86::op::MOVSD_M_X, n).mem(base, disp));  // movsd [m], xmm<n>
}

void codegen::save_fpu_env() {
    // The saved tags must not bring back registers freed before the restore.
    drop_kept();
    const int at = reserve_slot(fpu_env_bytes);
    emit(insn::of(x86::op::FNSTENV_M).mem(x86::rsp, at));            // fnstenv
    emit(insn::of(x86::op::STMXCSR_M32).mem(x86::rsp, at + 28));  // stmxcsr
}

void codegen::restore_fpu_env() {
    emit(insn::of(x86::op::FLDENV_M).mem(x86::rsp, pending_adjust));            // fldenv
    emit(insn::of(x86::op::LDMXCSR_M32).mem(x86::rsp, pending_adjust + 28));  // ldmxcsr
    pending_adjust += fpu_env_bytes;
}

void codegen::enter_index() { ++index_depth; }

void codegen::leave_index() {
    if (index_depth == 0) internal_codegen_error();
    --index_depth;
}
