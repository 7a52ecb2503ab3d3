// The moves that take every element of a symbol at once: a reservoir's
// trial or advanced value along a slope, a difference equation's new value.
// Arrays run one loop from the last element to the first: rcx the byte
// offset plus 8, and 8 below their arrays r12 the destination, r13 the
// source values, rdx the slope.
#include "x86/codegen.h"
#include "codegen/routines/fields.h"
#include "codegen/routines/routine_parts.h"
#include "engine/symbol.h"

namespace {

using namespace x86;

// slope * step + value, the value on top: the bits of the interpreter's
// value + h * slope, since both operations commute exactly.
void moved_value(codegen& cg, const operand& value) {
    cg.push_based(rbp, fields::step());
    cg.mul();
    cg.push_operand(value);
    cg.add();
}

// reg = the pointer at [rbp + field], less 8.
void lowered_pointer(codegen& cg, int reg, int32_t field) {
    cg.emit(insn::of(x86::op::MOV_R_RM, reg).wide().mem(rbp, field));  // mov reg, [field]
    cg.emit(insn::of(x86::op::SUB_RM_IMM8).wide().rm(reg).imm8(8));   // sub reg, 8
}

// reg, the source of the loop over all elements, claimed while fn runs.
void with_source(codegen& cg, int reg, const std::function<void()>& fn) {
    cg.claims.claim(reg, register_claims::whole_array);
    fn();
    cg.claims.release(reg, register_claims::whole_array);
}

}  // namespace

void reservoir_step_code(codegen& cg, const symbol& s, target t, int slope_reg) {
    if (s.is_array()) {
        lowered_pointer(cg, r13, fields::values(s));
        cg.emit(insn::of(x86::op::MOV_R_RM, rdx).mem(rbp, fields::array_state(s)));  // mov edx, [state]
        cg.emit(insn::of(x86::op::LEA_R_M, rdx).wide().mem(slope_reg, rdx, 1, -8));   // lea rdx, [slope + rdx - 8]
        with_source(cg, r13, [&] {
            with_source(cg, rdx, [&] {
                each_element_code(cg, s, t, [&](int32_t d) {
                    cg.push_operand(element_at(rdx, d));
                    moved_value(cg, element_at(r13, d));
                });
            });
        });
    } else {
        cg.emit(insn::of(x86::op::MOV_R_RM, rax).mem(rbp, fields::state(s)));  // mov eax, [state]
        cg.push_indexed(slope_reg, rax);
        moved_value(cg, operand{operand::based, rbp, fields::value(s)});
        cg.store_based(rbp, scalar_field(s, t));
    }
    clamp_code(cg, s, t);
}

operand element_at(int base, int32_t d) { return operand::indexed_at(base, rcx, d); }

void each_element_code(codegen& cg, const symbol& s, target t, const std::function<void(int32_t)>& element) {
    const auto one = [&](int32_t d) {
        element(d);
        cg.store_indexed(r12, rcx, 1, d);
    };
    lowered_pointer(cg, r12, array_field(s, t));
    cg.emit(insn::of(x86::op::MOV_R_RM, rcx).mem(rbp, fields::bytes(s)));  // mov ecx, [bytes]
    cg.claims.claim(r12, register_claims::whole_array);
    cg.claims.claim(rcx, register_claims::whole_array);
    // An odd count: the last element alone, then the pairs below it. Both
    // ways reach the pairs as label() leaves the machine.
    cg.spill_all();
    cg.flush();
    cg.emit(insn::of(x86::op::TEST_RM8_IMM8).rm(rcx).imm8(8));  // test cl, 8
    const int even = cg.emit_jump(insn::jcc(cc::e, false));
    one(0);
    cg.flush();
    cg.emit(insn::of(x86::op::SUB_RM_IMM8).wide().rm(rcx).imm8(8));  // sub rcx, 8
    const int done = cg.emit_jump(insn::jcc(cc::e, false));
    cg.patch(even);
    const int top = cg.label();
    one(0);
    one(-8);
    // Zero once the first element is done.
    cg.loop_back(insn::of(x86::op::SUB_RM_IMM8).wide().rm(rcx).imm8(16), top);  // sub rcx, 16
    cg.patch(done);
    cg.claims.release(rcx, register_claims::whole_array);
    cg.claims.release(r12, register_claims::whole_array);
}

void take_next_code(codegen& cg, const symbol& s) {
    if (s.is_array()) {
        lowered_pointer(cg, r13, fields::nexts(s));
        with_source(cg, r13, [&] {
            each_element_code(cg, s, target::current, [&](int32_t d) { cg.push_operand(element_at(r13, d)); });
        });
    } else {
        cg.push_based(rbp, fields::next(s));
        cg.store_based(rbp, fields::value(s));
    }
    clamp_code(cg, s, target::current);
}
