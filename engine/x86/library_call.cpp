// Calls of the run-time library's routines of one double from generated
// code, with the x87 registers live below the argument kept. The generator
// knows how many there are, so the call pops exactly those into memory and
// pushes them back in reverse order afterwards: the x87 stack is empty
// during the call, and whatever flags the routine raises stay raised.
// Every x87 register holds a double (the arithmetic rounds each result to
// one), so 8 bytes save each exactly, raising no flag.
#include <vector>

#include "x86/codegen.h"
#include "x86/codegen_error.h"

namespace {

const int arg_bytes = 8;
const int saved_bytes = 8;  // one x87 register, a double

// The registers a System V routine may change, and rsp, which stays lowered
// until the next flush: generated code keeps nothing in them across a call.
bool call_clobbered(int64_t reg) {
    using namespace x86;
    return reg == rax || reg == rcx || reg == rdx || reg == rsi || reg == rdi || reg == r8 || reg == r9 ||
           reg == r10 || reg == r11 || reg == rsp;
}

bool reads_call_clobbered(const operand& o) {
    if (o.kind == operand::based) return call_clobbered(o.a);
    if (o.kind == operand::indexed) return call_clobbered(o.a) || call_clobbered(o.b);
    return false;
}

}  // namespace

void codegen::call_library(const void* function) {
    // The argument is the register in flight on top; kept values are copies
    // of memory and need no saving.
    if (reserved < 1 || int_regs != 0) internal_codegen_error();
    claims.call();
    for (const operand& o : operands)
        if (reads_call_clobbered(o)) internal_codegen_error();
    drop_round_trip();  // storing the argument rounds it the same way
    drop_kept();
    const int live = in_regs + reserved - 1;
    // [rsp] the argument, then the value; [rsp + 8 + 8k] saved register
    // k, st(1) first; rsp aligned to 16 at the call.
    const int bytes = arg_bytes + saved_bytes * live;
    pending_adjust -= bytes;
    const int pad = call_padding(stack_offset - pending_adjust);
    pending_adjust -= pad;
    flush();
    emit(insn::of(x86::op::FSTP_M64).mem(x86::rsp, 0));  // fstp qword [rsp]
    for (int k = 0; k < live; ++k)
        emit(insn::of(x86::op::FSTP_M64).mem(x86::rsp, arg_bytes + saved_bytes * k));  // fstp qword
    emit(insn::of(x86::op::MOVSD_X_M, 0).mem(x86::rsp, 0));  // movsd xmm0, [rsp]
    load_address(x86::rax, function);
    emit(insn::of(x86::op::CALL_RM).rm(x86::rax));         // call rax
    emit(insn::of(x86::op::MOVSD_M_X, 0).mem(x86::rsp, 0));  // movsd [rsp], xmm0
    for (int k = live; k-- > 0;)
        emit(insn::of(x86::op::FLD_M64).mem(x86::rsp, arg_bytes + saved_bytes * k));  // fld qword
    emit(insn::of(x86::op::FLD_M64).mem(x86::rsp, 0));  // fld qword [rsp]
    pending_adjust = bytes + pad;
    args_live = false;
}
