// Compiled time and flow builtins: STEP, SQUAREPULSE and PULSE call the
// routines their interpreted forms use; STEPSIZE and NETFLOW read the data
// block header.
#include <cstddef>

#include "builtins/time/netflow.h"
#include "builtins/time/time_functions.h"
#include "x86/codegen.h"
#include "codegen/nodes/node_code.h"
#include "codegen/routines/fields.h"
#include "engine/symbol.h"

namespace {

using namespace x86;

// Calls f(args...) of three doubles, the arguments compiled last to first.
void call3(codegen& cg, double (*f)(double, double, double), enode* a, enode* b, enode* c) {
    enode* const args[3] = {a, b, c};
    cg.call_value(code_address(f), "ddd", push_args_reversed(cg, args, 3));
}

}  // namespace

// step_value(TIME, t, h): h, t and TIME in the interpreter's order.
void fnode_step::gencode(codegen& cg) { call3(cg, step_value, time.get(), second.get(), first.get()); }

// squarepulse_value(TIME, t, d).
void fnode_squarepulse::gencode(codegen& cg) {
    call3(cg, squarepulse_value, time.get(), first.get(), second.get());
}

// v * pulse_shape(r, TIME - f, nominal step).
void fnode_pulse::gencode(codegen& cg) {
    cg.push_based(rbp, fields::header(offsetof(datablock_header, nominal)));
    cg.push_call_arg();
    time->gencode(cg);
    second->gencode(cg);
    cg.sub();
    cg.push_call_arg();
    third->gencode(cg);
    cg.push_call_arg();
    cg.call_value(code_address(&pulse_shape), "ddd", 24);
    first->gencode(cg);
    cg.mul();
}

void fnode_stepsize::gencode(codegen& cg) {
    if (!mdl) error("builtin cannot be used in this context");
    cg.push_based(rbp, fields::step());
}

// The reservoir's entry of the flow vector, times step; 0 while the header
// has no flow vector.
void fnode_netflow::gencode(codegen& cg) {
    if (!reservoir) arg->error("argument not resolved");
    ++cg.flow_reads;
    cg.emit(insn::of(x86::op::MOV_R_RM, rax).wide().mem(rbp, fields::flows()));
    int zero = cg.branch(insn::of(x86::op::TEST_RM_R, rax).wide().rm(rax), insn::jcc(cc::e, false));  // test rax, rax; je
    if (!indexes) {
        // The 32-bit byte offset, zero-extended, added to the pointer.
        cg.emit(insn::of(x86::op::MOV_R_RM, rcx).mem(rbp, fields::state(*reservoir)));
        cg.emit(insn::of(x86::op::ADD_R_RM, rax).wide().rm(rcx));  // add rax, rcx
        cg.push_based(rax, 0);
    } else {
        const int in_range = nan_unless_element(cg, *reservoir, *indexes);
        cg.emit(insn::of(x86::op::ADD_R_RM, rax).mem(rbp, fields::array_state(*reservoir)));  // add eax, [state]
        cg.emit(insn::of(x86::op::ADD_R_RM, rax).wide().mem(rbp, fields::flows()));           // add rax, [flows]
        cg.push_based(rax, 0);
        cg.join(in_range, true);
    }
    cg.push_based(rbp, fields::step());
    cg.mul();
    cg.jump_over(zero, true);
    cg.push_const(0.0);
    cg.join(zero, true);
}
