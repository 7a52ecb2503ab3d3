// What the nodes' code generation shares: call arguments pushed last to
// first, and the range check of an element number.
#include "codegen/nodes/node_code.h"

#include "codegen/index/index_code.h"
#include "codegen/routines/fields.h"
#include "engine/symbol.h"
#include "x86/codegen.h"

namespace {

template <class Args>
int push_reversed(codegen& cg, const Args& args, size_t n) {
    for (size_t i = n; i-- > 0;) {
        args[i]->gencode(cg);
        cg.push_call_arg();
    }
    return int(8 * n);
}

}  // namespace

int push_args_reversed(codegen& cg, enode* const* args, size_t n) { return push_reversed(cg, args, n); }

int push_args_reversed(codegen& cg, const enode_list& args) { return push_reversed(cg, args, args.size()); }

int nan_unless_below(codegen& cg, const insn& compare) {
    int jump = cg.branch(compare, insn::jcc(x86::cc::b, false));
    cg.push_nan();
    cg.jump_over(jump, true);
    return jump;
}

int nan_unless_element(codegen& cg, const symbol& s, const enode_list& indexes) {
    element_number(cg, s, indexes);
    cg.emit(insn::of(x86::op::SHL_RM_IMM8).rm(x86::rax).imm8(3));  // shl eax, 3: a byte offset
    return nan_unless_below(cg, insn::of(x86::op::CMP_R_RM, x86::rax).mem(x86::rbp, fields::bytes(s)));  // cmp eax, [bytes]
}
