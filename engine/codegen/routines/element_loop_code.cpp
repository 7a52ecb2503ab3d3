// The element loop of an array equation set, compiled: it walks exactly the
// elements the interpreted loop walks, in the same order, with the loop
// indexes and the element counter kept in the data block header where the
// expressions read them. r12 is the element pointer. An equation whose
// array references a run-time proof covers gets a second loop that reads
// them unchecked, with its innermost loop index also in a register.
#include <vector>

#include "x86/codegen.h"
#include "codegen/index/element_proof.h"
#include "codegen/routines/fields.h"
#include "codegen/routines/routine_parts.h"
#include "engine/symbol.h"

// The stateful nodes of a scalar equation for the current element: started
// at a fresh run, advanced after an accepted step.
void stateful_code(codegen& cg, const eqn_elem& eq, loop_mode mode) {
    if (mode == loop_mode::evaluate) return;
    for (fpnode* f : eq.stateful) {
        fpanode* n = f->as_stepped();
        if (!n) continue;
        if (mode == loop_mode::start)
            n->gencode_start(cg);
        else
            n->gencode_update(cg);
    }
}

namespace {

using namespace x86;

struct equation_code {
    codegen& cg;
    const symbol& s;
    const eqn_elem& eq;
    int range;  // the equation's range record
    bool store;
    loop_mode mode;
    int flow;             // stores each element at [r12 + flow] as well, when >= 0
    bool proved = false;  // generating the loop whose checks passed

    void emit() {
        if (store) element_pointer_adjust();
        for (int d = 0; d < s.ndims; ++d) {
            if (ranged(d)) continue;
            cg.emit(insn::of(x86::op::MOV_R_RM, rax).mem(rbp, fields::dim_first(s, range, d)));  // mov eax, [first]
            cg.emit(insn::of(x86::op::MOV_RM_R, rax).mem(rbp, fields::index(d)));               // mov [index d], eax
        }
        const element_proof proof(cg, s, eq, range, innermost(), store);
        if (proof.empty())
            dimension(0);
        else
            proved_or_checked(proof);
        cg.emit(insn::of(x86::op::MOV_RM_IMM32).mem(rbp, fields::element()).imm32(0));  // mov dword [element], 0
    }

    bool ranged(int d) const { return eq.ranges[size_t(d)].upper != nullptr; }

    // The innermost ranged dimension, -1 when none is.
    int innermost() const {
        int last = -1;
        for (int d = 0; d < s.ndims; ++d)
            if (ranged(d)) last = d;
        return last;
    }

    // The checks, then the proved loop; where a check fails, the checked
    // loop. Both start from the same machine state and end in the same.
    void proved_or_checked(const element_proof& proof) {
        cg.flush();
        std::vector<int> fails;
        proof.emit_checks(cg, fails);
        cg.push_reg(loop_index_register);
        if (proof.walks()) cg.push_reg(walk_register);
        {
            const proof_scope scope(*this, proof);
            if (store && s.ndims == 1 && innermost() == 0 && eq.stateful.empty() && !proof.reads_index(cg, *eq.expr))
                counted_loop(proof);
            else
                dimension(0);
        }
        if (proof.walks()) cg.pop_reg(walk_register);
        cg.pop_reg(loop_index_register);
        const int done = cg.emit_jump(insn::jmp(false));
        for (int f : fails) cg.patch(f);
        dimension(0);
        cg.flush();
        cg.patch(done);
    }

    // A one-dimensional equation whose code reads its index only through
    // the walk counts its elements down in r15. Nothing reads the index or
    // the element counter. Ascending (a step of 8 bytes), it takes two
    // elements a pass; else the element pointer's step lies on the machine
    // stack.
    void counted_loop(const element_proof& proof) {
        cg.emit(insn::of(x86::op::MOV_R_RM, loop_index_register).mem(rbp, fields::dim_first(s, range, 0)));
        proof.start_walk(cg);
        cg.flush();
        cg.emit(insn::of(x86::op::CMP_RM_IMM32).mem(rbp, fields::dim_step(s, range, 0)).imm32(8));  // cmp [step], 8
        const int other = cg.emit_jump(insn::jcc(cc::ne, false));
        paired_loop(proof);
        const int done = cg.emit_jump(insn::jmp(false));
        cg.patch(other);
        stepped_loop();
        cg.patch(done);
    }

    // The element at [r12 + shift].
    void element(const element_proof& proof, int32_t shift) {
        proof.shift_walk(shift);
        eq.expr->gencode(cg);
        store_element(shift);
        proof.shift_walk(0);
    }

    void paired_loop(const element_proof& proof) {
        cg.emit(insn::of(x86::op::MOV_R_RM, rax).mem(rbp, fields::range_count(s, range)));  // mov eax, [count]
        cg.emit(insn::of(x86::op::MOV_RM_R, rax).rm(loop_index_register));                 // mov r15d, eax
        cg.emit(insn::of(x86::op::TEST_RM8_IMM8).rm(rax).imm8(1));                           // test al, 1
        const int pairs = cg.emit_jump(insn::jcc(cc::e, false));
        // An odd count: the first element alone.
        element(proof, 0);
        cg.flush();
        cg.emit(insn::of(x86::op::ADD_RM_IMM8).wide().rm(r12).imm8(8));                 // add r12, 8
        cg.emit(insn::of(x86::op::SUB_RM_IMM8).rm(loop_index_register).imm8(1));        // sub r15d, 1
        const int done = cg.emit_jump(insn::jcc(cc::e, false));
        cg.patch(pairs);
        const int top = cg.label();
        element(proof, 0);
        element(proof, 8);
        cg.flush();
        cg.emit(insn::of(x86::op::ADD_RM_IMM8).wide().rm(r12).imm8(16));  // add r12, 16
        cg.loop_back(insn::of(x86::op::SUB_RM_IMM8).rm(loop_index_register).imm8(2), top);  // sub r15d, 2
        cg.patch(done);
    }

    void stepped_loop() {
        cg.emit(insn::of(x86::op::MOVSXD_R_RM, r10).wide().mem(rbp, fields::dim_step(s, range, 0)));  // movsxd r10, [step]
        cg.push_held(r10);
        cg.emit(insn::of(x86::op::MOV_R_RM, loop_index_register).mem(rbp, fields::range_count(s, range)));
        const int top = cg.label();
        eq.expr->gencode(cg);
        store_element();
        cg.flush();
        cg.emit(insn::of(x86::op::ADD_R_RM, r12).wide().mem(rsp, cg.held_slot()));  // add r12, [step]
        cg.loop_back(insn::of(x86::op::SUB_RM_IMM8).rm(loop_index_register).imm8(1), top);  // sub r15d, 1
        cg.pop_held(r10);
    }

    // The proof in force while the proved loop is generated, with its
    // index register and its walk claimed.
    struct proof_scope {
        equation_code& code;
        const element_proof& proof;
        proof_scope(equation_code& c, const element_proof& p) : code(c), proof(p) {
            code.proved = true;
            code.cg.proven = &p;
            code.cg.claims.claim(loop_index_register, register_claims::loop_index);
            if (proof.walks()) code.cg.claims.claim(walk_register, register_claims::walk);
        }
        ~proof_scope() {
            code.proved = false;
            code.cg.proven = nullptr;
            code.cg.claims.take_over(loop_index_register, register_claims::none);
            if (proof.walks()) code.cg.claims.take_over(walk_register, register_claims::none);
        }
    };

    // r12 += the equation's first-element offset.
    void element_pointer_adjust() {
        cg.emit(insn::of(x86::op::MOVSXD_R_RM, r10).wide().mem(rbp, fields::range_offset(s, range)));  // movsxd r10, [offset]
        cg.emit(insn::of(x86::op::ADD_R_RM, r12).wide().rm(r10));                                  // add r12, r10
    }

    void dimension(int d) {
        while (d < s.ndims && !ranged(d)) ++d;
        if (d == s.ndims) return body();
        // The proved loop keeps its innermost index in a register too.
        const bool walking = proved && d == innermost();
        const int reg = walking ? loop_index_register : rax;
        cg.emit(insn::of(x86::op::MOV_R_RM, reg).mem(rbp, fields::dim_first(s, range, d)));
        if (walking) cg.proven->start_walk(cg);
        // Each pass starts from the same state: nothing in x87 registers,
        // no stack adjustment pending.
        const int top = cg.label();
        // The proved loop's code stores the register index where it reads
        // the header (index_to_header).
        if (!walking) cg.emit(insn::of(x86::op::MOV_RM_R, reg).mem(rbp, fields::index(d)));
        dimension(d + 1);
        if (reg == rax) cg.emit(insn::of(x86::op::MOV_R_RM, rax).mem(rbp, fields::index(d)));
        cg.emit(insn::of(x86::op::ADD_R_RM, reg).mem(rbp, fields::dim_dir(s, range, d)));  // add eax, [dir]
        if (store) {
            cg.emit(insn::of(x86::op::MOVSXD_R_RM, r10).wide().mem(rbp, fields::dim_step(s, range, d)));
            cg.emit(insn::of(x86::op::ADD_R_RM, r12).wide().rm(r10));  // add r12, step
        }
        if (walking) cg.proven->step_walk(cg, store);
        cg.loop_back(insn::of(x86::op::CMP_R_RM, reg).mem(rbp, fields::dim_end(s, range, d)), top);  // cmp eax, [end]
    }

    void store_element(int32_t shift = 0) {
        cg.claims.expect(r12, register_claims::element_pointer);
        if (flow >= 0) {
            cg.claims.expect(flow, register_claims::flow_distance);
            cg.copy_indexed(r12, flow, shift);
        }
        cg.store_based(r12, shift);
    }

    void body() {
        stateful_code(cg, eq, mode);
        if (store) {
            eq.expr->gencode(cg);
            store_element();
        }
        // Only stateful nodes read the element counter; the proved loop of
        // an equation without any leaves it at 0, where the loop's end puts it.
        if (!proved || !eq.stateful.empty())
            cg.emit(insn::of(x86::op::INC_RM).mem(rbp, fields::element()));  // inc dword [element]
    }
};

bool has_fpanode(const eqn_elem& eq) {
    for (fpnode* f : eq.stateful)
        if (f->as_stepped()) return true;
    return false;
}

void load_element_pointer(codegen& cg, loop_dest dest) {
    if (dest.kind == loop_dest::pointer_at)
        cg.emit(insn::of(x86::op::MOV_R_RM, r12).wide().mem(rbp, dest.disp));  // mov r12, [rbp + d]
    else
        cg.emit(insn::of(x86::op::MOV_RM_R, dest.reg).wide().rm(r12));  // mov r12, reg
}

}  // namespace

void element_loop_code(codegen& cg, const symbol& s, loop_dest dest, bool step, loop_mode mode) {
    const eqn_store& store = step ? s.step_eq : s.value_eq;
    const int first_range = step ? int(s.value_eq.size()) : 0;
    const bool stores = dest.kind != loop_dest::none;
    for (size_t e = 0; e < store.size(); ++e) {
        const eqn_elem& eq = store[e];
        // Without a destination only the stateful nodes have work to do.
        if (!stores && (mode == loop_mode::evaluate || !has_fpanode(eq))) continue;
        if (stores) {
            load_element_pointer(cg, dest);
            cg.claims.claim(r12, register_claims::element_pointer);
        }
        equation_code{cg, s, eq, first_range + int(e), stores, mode, dest.flow}.emit();
        if (stores) cg.claims.release(r12, register_claims::element_pointer);
    }
}
