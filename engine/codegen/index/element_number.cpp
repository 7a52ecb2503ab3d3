// The element number of an array reference, in 64 bits as the interpreter
// computes it from the extents: ((i - first0) * count1 + (j - first1)) *
// count2 + (k - first2). The partial result of a multi-dimensional reference
// is held on the machine stack while the later indexes are computed: their
// code may call functions, load elements that a proved loop walks with its
// registers, or compute element numbers of its own.
#include "x86/codegen.h"
#include "codegen/index/index_code.h"
#include "codegen/routines/fields.h"
#include "engine/symbol.h"

namespace {

using namespace x86;

// rax = (the index in eax, sign-extended) - the first index of dimension d.
void relative_index(codegen& cg, const symbol& s, int d) {
    cg.emit(insn::of(x86::op::MOVSXD_R_RM, rax).wide().rm(rax));                               // movsxd rax, eax
    cg.emit(insn::of(x86::op::MOVSXD_R_RM, r10).wide().mem(rbp, fields::extent_first(s, d)));  // movsxd r10, [first]
    cg.emit(insn::of(x86::op::SUB_R_RM, rax).wide().rm(r10));                               // sub rax, r10
}

// The partial element number on the stack times dimension d's count, plus
// rax, into rax.
void add_partial(codegen& cg, const symbol& s, int d) {
    cg.pop_held(rcx);
    cg.emit(insn::of(x86::op::MOVSXD_R_RM, r10).wide().mem(rbp, fields::extent_count(s, d)));  // movsxd r10, [count]
    cg.emit(insn::of(x86::op::IMUL_R_RM, rcx).wide().rm(r10));                                // imul rcx, r10
    cg.emit(insn::of(x86::op::ADD_R_RM, rax).wide().rm(rcx));                                 // add rax, rcx
}

// eax = rax when it lies in 0 .. 2^28 - 1, else 0xFFFFFFFF: out of range of
// every array, also after the callers' shl eax, 3.
void fold_to_32_bits(codegen& cg) {
    cg.emit(insn::of(x86::op::CMP_RM_IMM32).wide().rm(rax).imm32(0x10000000));  // cmp rax, 2^28
    cg.emit(insn::of(x86::op::SBB_R_RM, rcx).rm(rcx));                          // sbb ecx, ecx: -1 when below
    cg.emit(insn::of(x86::op::NOT_RM).rm(rcx));                            // not ecx
    cg.emit(insn::of(x86::op::OR_R_RM, rax).rm(rcx));                          // or eax, ecx
}

}  // namespace

void element_number(codegen& cg, const symbol& s, const enode_list& indexes) {
    cg.claims.scratch(rax);
    cg.claims.scratch(rcx);
    index_to_eax(cg, *indexes[0].get());
    relative_index(cg, s, 0);
    if (indexes.size() > 1) cg.enter_index();
    for (size_t d = 1; d < indexes.size(); ++d) {
        cg.push_held(rax);  // push rax: the partial element number
        index_to_eax(cg, *indexes[d].get());
        relative_index(cg, s, int(d));
        add_partial(cg, s, int(d));
    }
    if (indexes.size() > 1) cg.leave_index();
    fold_to_32_bits(cg);
}
