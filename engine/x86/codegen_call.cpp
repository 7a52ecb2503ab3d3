// Calls from generated code into ordinary functions (System V): the argument
// slots and registers, the value returned, and the calls of plain functions of
// doubles (builtins compiled as calls, the operator helpers, pow and fmod).
#include "engine/enode.h"
#include "engine/precision.h"
#include "x86/codegen.h"
#include "x86/codegen_error.h"

// rsp = E - 80 - offset, and E = 8 mod 16.
int call_padding(int offset) { return (8 - offset) & 15; }

void codegen::call_abs(const void* function, const char* sig, int remove) {
    // The callee may use the whole x87 stack: nothing may stay in it.
    spill_all();
    if (reserved != 0) internal_codegen_error();
    claims.call();
    const int pad = call_padding(stack_offset - pending_adjust);
    pending_adjust -= pad;
    flush();
    int ints = 0, doubles = 0;
    for (int k = 0; sig[k]; ++k) {
        const int at = pad + 8 * k;
        if (sig[k] == 'd') {
            if (doubles == 8) internal_codegen_error();
            emit(insn::of(x86::op::MOVSD_X_M, doubles++).mem(x86::rsp, at));  // movsd xmm, [m]
        } else if (sig[k] == 'i' || sig[k] == 'p') {
            if (ints == 6) internal_codegen_error();
            emit(insn::of(x86::op::MOV_R_RM, x86::int_arg(ints++)).wide().mem(x86::rsp, at));
        } else {
            internal_codegen_error();
        }
    }
    load_address(x86::rax, function);
    emit(insn::of(x86::op::CALL_RM).rm(x86::rax));  // call rax
    pending_adjust = remove + pad;
    args_live = false;
}

void codegen::call_value(const void* function, const char* sig, int remove) {
    call_abs(function, sig, remove);
    const int at = scratch_slot(8);
    emit(insn::of(x86::op::MOVSD_M_X, 0).mem(x86::rsp, at));  // movsd [m], xmm0
    reserve_reg();
    emit(insn::of(x86::op::FLD_M64).mem(x86::rsp, at));  // fld qword [m]
    push_result();
}

int codegen_align_call(codegen& cg, int arg_bytes) {
#if ENGINE_DOUBLE_BUILD
    const int pad = call_padding(cg.stack_offset - cg.pending_adjust + arg_bytes);
    cg.pending_adjust -= pad;
    return pad;
#else
    (void)cg;
    (void)arg_bytes;
    return 0;
#endif
}

void codegen::call_doubles(const void* function, int n) {
    static const char* const sig[] = {"", "d", "dd", "ddd"};
    if (n < 1 || n > 3) internal_codegen_error();
    const int pad = codegen_align_call(*this, 8 * n);
    // The top entry is the last argument: it takes the highest slot.
    for (int k = 0; k < n; ++k) push_call_arg();
    call_value(function, sig[n], 8 * n + pad);
}

void codegen::call1(f1node& node, double (*function)(double)) {
    node.arg->gencode(*this);
    if (!fold_top(*this, function)) call_doubles(code_address(function), 1);
}

void codegen::call2(f2node& node, double (*function)(double, double)) {
    node.first->gencode(*this);
    node.second->gencode(*this);
    if (!fold_top(*this, function)) call_doubles(code_address(function), 2);
}
