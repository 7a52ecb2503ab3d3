// A compiled call of a plug-in function or array builtin: the argument block
// of engine/plugin_func.h is built on the machine stack, argument 0 at the
// lowest address, and its address is the one argument of the call.
#include "builtins/fnode_plugin.h"
#include "x86/codegen.h"
#include "codegen/routines/fields.h"
#include "engine/symbol.h"

namespace {

using namespace x86;

// The 16-byte slot of an array: the address of its first value (the trial
// values in the trial routine, unless the array is constant), then its
// element count, then 4 bytes of zeros.
void push_array(codegen& cg, const symbol& s) {
    const bool trial = cg.use_trial && !(s.flags & S_CONSTANT);
    cg.emit(insn::of(x86::op::MOV_R_RM, rax).wide().mem(rbp, trial ? fields::nexts(s) : fields::values(s)));
    cg.emit(insn::of(x86::op::MOV_R_RM, rcx).mem(rbp, fields::bytes(s)));
    cg.emit(insn::of(x86::op::SHR_RM_IMM8).rm(rcx).imm8(3));  // shr ecx, 3 (the upper half stays 0)
    cg.push_reg(rcx);
    cg.push_reg(rax);
}

}  // namespace

void fnode_plugin::gencode(codegen& cg) {
    int bytes = 0;
    for (size_t i = args.size(); i-- > 0;) {
        if (!is_array(i)) {
            args[i]->gencode(cg);
            cg.push_call_arg();
            bytes += 8;
            continue;
        }
        if (!arrays[i]) args[i]->error("symbol not resolved");
        push_array(cg, *arrays[i]);
        bytes += 16;
    }
    // The block begins at the deferred stack pointer.
    cg.flush();
    cg.emit(insn::of(x86::op::MOV_RM_R, rsp).wide().rm(rax));  // mov rax, rsp
    cg.push_reg(rax);
    cg.call_value(code_address(function), "p", bytes + 8);
}
