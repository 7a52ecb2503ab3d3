// Routine 1, initial values: a fresh run start. Returns the state count.
#include "x86/codebuf.h"
#include "x86/codegen.h"
#include "codegen/routines/fields.h"
#include "codegen/routines/routine_parts.h"
#include "engine/model.h"
#include "engine/xerr.h"

namespace {

using namespace x86;

[[noreturn]] void too_many_elements() { throw xerr("too many array elements"); }

// Every reservoir's place in the state vector, in index order, summed in
// rax; a total beyond the 32-bit byte offsets is refused as the interpreter
// refuses it.
void assign_states(codegen& cg, model& m) {
    cg.emit(insn::of(x86::op::XOR_RM_R, rax).rm(rax));  // xor eax, eax
    for (symbol& s : m.symbols) {
        if (!(s.flags & S_RESERVOIR)) continue;
        if (s.is_array()) {
            cg.emit(insn::of(x86::op::MOV_RM_R, rax).mem(rbp, fields::array_state(s)));  // mov [state], eax
            cg.emit(insn::of(x86::op::MOV_R_RM, r10).mem(rbp, fields::bytes(s)));        // mov r10d, [bytes]
            cg.emit(insn::of(x86::op::ADD_R_RM, rax).wide().rm(r10));                    // add rax, r10
        } else {
            cg.emit(insn::of(x86::op::MOV_RM_R, rax).mem(rbp, fields::state(s)));
            cg.emit(insn::of(x86::op::ADD_RM_IMM8).wide().rm(rax).imm8(8));  // add rax, 8
        }
    }
    const int fits = cg.branch(insn::of(x86::op::CMP_RM_IMM32).wide().rm(rax).imm32(0x7FFFFFFF),  // cmp rax, INT_MAX
                               insn::jcc(cc::be, false));
    cg.call_abs(code_address(&too_many_elements), "", 0);
    cg.flush();
    cg.patch(fits);
    cg.emit(insn::of(x86::op::SHR_RM_IMM8).rm(rax).imm8(3));  // shr eax, 3
}

}  // namespace

std::unique_ptr<codebuf> gen_init(model& m, codegen& cg) {
    routine_frame frame(cg, {rbp, r12, r13}, false);
    cg.load_arg(rbp, 0);
    cg.emit(insn::of(x86::op::XOR_RM_R, rax).rm(rax));                             // xor eax, eax
    cg.emit(insn::of(x86::op::MOV_RM_R, rax).wide().mem(rbp, fields::flows()));  // mov [flows], rax
    cg.emit(insn::of(x86::op::MOV_RM_R, rax).mem(rbp, fields::element()));       // mov [element], eax
    cg.push_const(0.0);
    cg.store_based(rbp, fields::step());
    for (symbol* s : m.init_list) {
        if (s->rootfinder) {
            root_init_code(cg, *s);
            root_solve_code(cg, m, *s);
        } else {
            initial_value_code(cg, *s);
        }
    }
    for (symbol& s : m.symbols)
        if (s.flags & (S_RESERVOIR | S_DIFFERENCE)) start_steps_code(cg, s);
    assign_states(cg, m);
    return frame.finish();
}
