// The run-time range proof of an element loop's array references and the
// plain loads it allows.
#include "codegen/index/element_proof.h"

#include <algorithm>

#include "codegen/routines/fields.h"
#include "engine/enode.h"
#include "engine/numerics.h"
#include "engine/symbol.h"
#include "nodes/operators.h"
#include "x86/codegen.h"

namespace {

using namespace x86;

// index[dim] + offset (dim < 0: the constant offset).
struct linear_index {
    int dim;
    int64_t offset;
};

bool fits32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

// Whether `e` is a loop index of an ndims-dimensional equation plus integer
// constants, or an integer constant, as sums and differences the
// interpreter evaluates exactly in double arithmetic: every partial value is
// an integer far below 2^53.
bool linear(const enode& e, int ndims, linear_index& out) {
    if (auto c = dynamic_cast<const cnode*>(&e)) {
        const int v = round_int(c->value);
        if (double(v) != c->value) return false;
        out = {-1, v};
        return true;
    }
    if (auto i = dynamic_cast<const fnode_index*>(&e)) {
        if (!i->mdl || i->dimension < 0 || i->dimension >= ndims) return false;
        out = {i->dimension, 0};
        return true;
    }
    const bool sum = dynamic_cast<const fnode_add*>(&e) != nullptr;
    if (!sum && !dynamic_cast<const fnode_sub*>(&e)) return false;
    const f2node& n = static_cast<const f2node&>(e);
    linear_index a, b;
    if (!linear(*n.first.get(), ndims, a) || !linear(*n.second.get(), ndims, b)) return false;
    if (!sum) {
        if (b.dim >= 0) return false;  // the index negated
        b.offset = -b.offset;
    }
    if (a.dim >= 0 && b.dim >= 0) return false;
    out = {a.dim >= 0 ? a.dim : b.dim, a.offset + b.offset};
    return fits32(out.offset);
}

void add_imm(codegen& cg, int reg, int32_t v, bool wide) {
    if (v == 0) return;
    insn i = insn::of(fits8(v) ? x86::op::ADD_RM_IMM8 : x86::op::ADD_RM_IMM32).rm(reg);
    if (wide) i.wide();
    cg.emit(fits8(v) ? i.imm8(v) : i.imm32(v));
}

}  // namespace

int32_t element_values(const codegen& cg, const symbol& s) {
    const bool trial = cg.use_trial && !(s.flags & S_CONSTANT);
    return trial ? fields::nexts(s) : fields::values(s);
}

element_proof::element_proof(const codegen& cg, const symbol& sym, const eqn_elem& e, int range_rec, int reg,
                             bool from_r12)
    : s(sym), eq(e), range(range_rec), reg_dim(reg), follows_r12(from_r12 && sym.ndims == 1) {
    if (!eq.expr) return;
    inode_list found;
    eq.expr->symrefs(found);
    for (inode* n : found) {
        const ixnode* x = dynamic_cast<const ixnode*>(n);
        if (!x || !x->sym || x->sym->ndims != 1 || x->indexes.size() != 1) continue;
        linear_index l;
        if (linear(*x->indexes[0].get(), s.ndims, l)) refs.push_back({x, l.dim, int32_t(l.offset)});
    }
    choose_walk(cg);
}

// The walked array: the one with most references along the loop index
// (ties: the first referenced).
void element_proof::choose_walk(const codegen& cg) {
    if (reg_dim < 0) return;
    int best = 0;
    for (const reference& r : refs) {
        if (r.dim != reg_dim) continue;
        int n = 0;
        for (const reference& o : refs) n += o.dim == reg_dim && o.node->sym == r.node->sym;
        if (n <= best) continue;
        best = n;
        walked = r.node->sym;
        walked_values = element_values(cg, *walked);
    }
}

bool element_proof::walked_by(const reference& r, int32_t values) const {
    return walked && r.dim == reg_dim && r.node->sym == walked && values == walked_values &&
           fits32(8 * int64_t(r.offset));
}

bool element_proof::reads_walk(const codegen& cg, const enode& e) const {
    const ixnode* x = dynamic_cast<const ixnode*>(&e);
    if (!x) return false;
    for (const reference& r : refs)
        if (r.node == x && walked_by(r, element_values(cg, *x->sym))) return true;
    return false;
}

bool element_proof::reads_index(const codegen& cg, const enode& e) const {
    if (dynamic_cast<const cnode*>(&e) || dynamic_cast<const isnode*>(&e) || reads_walk(cg, e)) return false;
    if (auto x = dynamic_cast<const ixnode*>(&e)) {
        for (const reference& r : refs)
            if (r.node == x) return r.dim >= 0;
        for (const enode_link& i : x->indexes)
            if (reads_index(cg, *i.get())) return true;
        return false;
    }
    if (auto n = dynamic_cast<const fnode_neg*>(&e)) return reads_index(cg, *n->arg.get());
    if (dynamic_cast<const fnode_add*>(&e) || dynamic_cast<const fnode_sub*>(&e) ||
        dynamic_cast<const fnode_mul*>(&e) || dynamic_cast<const fnode_div*>(&e)) {
        const f2node& n = static_cast<const f2node&>(e);
        return reads_index(cg, *n.first.get()) || reads_index(cg, *n.second.get());
    }
    return true;
}

void element_proof::start_walk(codegen& cg) const {
    if (!walked) return;
    cg.emit(insn::of(x86::op::MOVSXD_R_RM, rax).wide().rm(loop_index_register));           // movsxd rax, r15d
    cg.emit(insn::of(x86::op::MOVSXD_R_RM, r10).wide().mem(rbp, fields::extent_first(*walked, 0)));  // movsxd r10, [first]
    cg.emit(insn::of(x86::op::SUB_R_RM, rax).wide().rm(r10));                                // sub rax, r10
    cg.emit(insn::of(x86::op::SHL_RM_IMM8).wide().rm(rax).imm8(3));                         // shl rax, 3
    cg.emit(insn::of(x86::op::ADD_R_RM, rax).wide().mem(rbp, walked_values));                // add rax, [values]
    cg.emit(insn::of(x86::op::MOV_RM_R, rax).wide().rm(walk_register));                      // mov r13, rax
    if (follows_r12) cg.emit(insn::of(x86::op::SUB_R_RM, walk_register).wide().rm(r12));     // sub r13, r12
}

void element_proof::step_walk(codegen& cg, bool step_in_r10) const {
    if (!walked || follows_r12) return;
    if (step_in_r10 && s.ndims == 1) {
        cg.emit(insn::of(x86::op::ADD_R_RM, walk_register).wide().rm(r10));  // add r13, r10
        return;
    }
    cg.emit(insn::of(x86::op::MOVSXD_R_RM, r10).wide().mem(rbp, fields::dim_dir(s, range, reg_dim)));  // movsxd r10, [dir]
    cg.emit(insn::of(x86::op::LEA_R_M, walk_register).wide().mem(walk_register, r10, 8, 0));         // lea r13, [r13 + r10*8]
}

// rax = the loop's first or last index of dimension dim, sign-extended. The
// last is end - dir, wrapping in 32 bits as the loop index does.
void element_proof::loop_end_index(codegen& cg, int dim, bool last_index) const {
    if (!last_index) {
        cg.emit(insn::of(x86::op::MOVSXD_R_RM, rax).wide().mem(rbp, fields::dim_first(s, range, dim)));  // movsxd rax, [first]
        return;
    }
    cg.emit(insn::of(x86::op::MOV_R_RM, rax).mem(rbp, fields::dim_end(s, range, dim)));  // mov eax, [end]
    cg.emit(insn::of(x86::op::SUB_R_RM, rax).mem(rbp, fields::dim_dir(s, range, dim)));  // sub eax, [dir]
    cg.emit(insn::of(x86::op::MOVSXD_R_RM, rax).wide().rm(rax));                         // movsxd rax, eax
}

// The reference's index at one end of the loop, in 64 bits, must name an
// element of the array. No array reaches past the 32-bit index range, so an
// index proved in range needs no saturation.
void element_proof::emit_check(codegen& cg, const reference& r, bool last_index, std::vector<int>& fails) const {
    if (r.dim < 0) {
        cg.emit(insn::of(x86::op::MOV_RM_IMM32).wide().rm(rax).imm32(r.offset));  // mov rax, offset
    } else {
        loop_end_index(cg, r.dim, last_index);
        add_imm(cg, rax, r.offset, true);  // add rax, offset
    }
    const symbol& t = *r.node->sym;
    cg.emit(insn::of(x86::op::MOVSXD_R_RM, r10).wide().mem(rbp, fields::extent_first(t, 0)));  // movsxd r10, [first]
    cg.emit(insn::of(x86::op::SUB_R_RM, rax).wide().rm(r10));                                 // sub rax, r10
    cg.emit(insn::of(x86::op::SHL_RM_IMM8).wide().rm(rax).imm8(3));                          // shl rax, 3
    cg.emit(insn::of(x86::op::MOV_R_RM, r10).mem(rbp, fields::bytes(t)));                    // mov r10d, [bytes]
    cg.emit(insn::of(x86::op::CMP_R_RM, rax).wide().rm(r10));                                 // cmp rax, r10
    fails.push_back(cg.emit_jump(insn::jcc(cc::ae, false)));  // unsigned: below 0 fails too
}

void element_proof::emit_checks(codegen& cg, std::vector<int>& fails) const {
    for (const reference& r : refs) {
        emit_check(cg, r, false, fails);
        if (r.dim >= 0 && eq.ranges[size_t(r.dim)].upper) emit_check(cg, r, true, fails);
    }
}

bool element_proof::emit_load(codegen& cg, const ixnode& node, int32_t values) const {
    const reference* r = nullptr;
    for (const reference& c : refs)
        if (c.node == &node) r = &c;
    if (!r) return false;
    // As before the checked load's branch: the x87 registers go to their
    // spill slots, so every value keeps the bits it has there.
    take_back_load(cg);
    cg.spill_all();
    if (walked_by(*r, values)) {
        cg.claims.expect(walk_register, register_claims::walk);
        const int32_t d = 8 * r->offset + shift;
        const operand source = follows_r12 ? operand::indexed_at(r12, walk_register, d)
                                           : operand{operand::based, walk_register, d};
        cg.reserve_reg();
        last_load.start = cg.code.size();
        cg.emit_operand(insn::of(x86::op::FLD_M64), source);  // fld qword [r12 + r13 + d] or [r13 + d]
        cg.push_result();
        last_load.end = cg.code.size();
        last_load.entry = cg.operands.size() - 1;
        last_load.source = source;
        if (last_load.end - last_load.start > sizeof last_load.bytes) last_load = walked_load{};
        std::copy(cg.code.begin() + long(last_load.start), cg.code.begin() + long(last_load.end), last_load.bytes);
        return true;
    }
    if (r->dim >= 0 && r->dim == reg_dim) {
        cg.claims.expect(loop_index_register, register_claims::loop_index);
        cg.emit(insn::of(x86::op::LEA_R_M, rax).mem(loop_index_register, r->offset));  // lea eax, [r15 + offset]
    } else if (r->dim >= 0) {
        cg.emit(insn::of(x86::op::MOV_R_RM, rax).mem(rbp, fields::index(r->dim)));  // mov eax, [index]
        add_imm(cg, rax, r->offset, false);
    } else {
        cg.emit(insn::of(x86::op::MOV_R_IMM, rax).imm32(r->offset));  // mov eax, offset
    }
    // The element number lies in 0 .. 2^28 - 1, so 32 bits hold it exactly.
    cg.emit(insn::of(x86::op::SUB_R_RM, rax).mem(rbp, fields::extent_first(*node.sym, 0)));  // sub eax, [first]
    cg.emit(insn::of(x86::op::SHL_RM_IMM8).rm(rax).imm8(3));                               // shl eax, 3
    cg.emit(insn::of(x86::op::ADD_R_RM, rax).wide().mem(rbp, values));                      // add rax, [values]
    cg.push_based(rax, 0);
    cg.to_register();
    return true;
}

// A walked load that nothing has used yet, the last code emitted and the
// topmost register entry, would go to a spill slot now and be read from
// there: it is taken back and read from its own element instead, which
// holds the same bits (stored elements are never signalling NaNs, so
// loading them raises no flag). Every consumer treats the entry as it
// would treat the spilled one, as a memory operand, and the walk registers
// stay put for the whole element.
void element_proof::take_back_load(codegen& cg) const {
    if (cg.code.size() != last_load.end || cg.reserved != 0 || cg.in_regs < 1) return;
    // A path that joins behind the load (the end of an IF) brings its own
    // value in st(0): the load is that path's code too.
    if (!cg.can_cut_back(last_load.start)) return;
    if (!std::equal(last_load.bytes, last_load.bytes + (last_load.end - last_load.start),
                    cg.code.begin() + long(last_load.start)))
        return;
    if (last_load.entry >= cg.operands.size() || cg.operands[last_load.entry].kind != operand::in_reg) return;
    for (size_t k = last_load.entry + 1; k < cg.operands.size(); ++k)
        if (cg.operands[k].kind == operand::in_reg) return;
    cg.cut_back(last_load.start);
    cg.operands[last_load.entry] = last_load.source;
    --cg.in_regs;
    last_load = walked_load{};
}

bool plain_element_load(codegen& cg, const ixnode& node, int32_t values) {
    return cg.proven && cg.proven->emit_load(cg, node, values);
}

void index_to_header(codegen& cg, int dim) {
    if (cg.proven && cg.proven->index_in_register(dim)) {
        cg.claims.expect(loop_index_register, register_claims::loop_index);
        cg.emit(insn::of(x86::op::MOV_RM_R, loop_index_register).mem(rbp, fields::index(dim)));  // mov [index], r15d
    }
}
