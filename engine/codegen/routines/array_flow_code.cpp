// Flows of array reservoirs that are a converter array element by element
// (prime notation's x'[..] = e): the converter's loops store each element
// into the flow vector as well, where both arrays are laid out alike, and
// the flows code then leaves those flows out instead of copying them back.
#include <cmath>
#include <cstddef>
#include <vector>

#include "x86/codegen.h"
#include "codegen/routines/fields.h"
#include "codegen/routines/routine_parts.h"
#include "engine/enode.h"
#include "engine/symbol.h"
#include "model/shared_node.h"

namespace {

using namespace x86;

// Whether `index` is the single index `range` of the converter's equation
// names, as prime notation shares it: one integer constant, so that the
// element read is the element written.
bool same_constant_index(const enode& index, const index_range& range) {
    const fnode_shared* shared = dynamic_cast<const fnode_shared*>(&index);
    if (!shared || shared->target != range.lower.get()) return false;
    const cnode* constant = dynamic_cast<const cnode*>(shared->target);
    return constant && std::fabs(constant->value) < 1e9 && constant->value == std::floor(constant->value);
}

// Whether reservoir equation `flow` reads converter c's element at every
// loop index of c's equation `def`, which has the same ranges.
bool reads_element(const eqn_elem& flow, const symbol& c, const eqn_elem& def) {
    const ixnode* ref = dynamic_cast<const ixnode*>(flow.expr.get());
    if (!ref || ref->sym != &c || int(ref->indexes.size()) != c.ndims) return false;
    for (int d = 0; d < c.ndims; ++d) {
        const index_range& range = def.ranges[size_t(d)];
        if (bool(flow.ranges[size_t(d)].upper) != bool(range.upper)) return false;
        const enode& index = *ref->indexes[size_t(d)].get();
        if (range.upper) {
            const fnode_index* loop = dynamic_cast<const fnode_index*>(&index);
            if (!loop || loop->dimension != d) return false;
        } else if (!same_constant_index(index, range)) {
            return false;
        }
    }
    return true;
}

// Two adjacent 32-bit fields of each record compared at once: an extent's
// count and first index, a range's first and end index.
static_assert(offsetof(extent_rec, first) == offsetof(extent_rec, count) + sizeof(int32_t), "extent fields");
static_assert(offsetof(dim_rec, end) == offsetof(dim_rec, first) + sizeof(int32_t), "range fields");

void compare_pair(codegen& cg, int32_t a, int32_t b, std::vector<int>& fails) {
    cg.emit(insn::of(x86::op::MOV_R_RM, rax).wide().mem(rbp, a));  // mov rax, [a]
    cg.emit(insn::of(x86::op::CMP_R_RM, rax).wide().mem(rbp, b));  // cmp rax, [b]
    fails.push_back(cg.emit_jump(insn::jcc(cc::ne, false)));
}

}  // namespace

const symbol* array_flow_converter(const symbol& r) {
    if (!r.is_array() || r.step_eq.empty()) return nullptr;
    const ixnode* ref = dynamic_cast<const ixnode*>(r.step_eq.front().expr.get());
    const symbol* c = ref ? ref->sym : nullptr;
    if (!c || c == &r || !(c->flags & S_CONVERTER) || (c->flags & (S_CONSTANT | S_CUSTOM_DT))) return nullptr;
    if (!c->is_array() || c->ndims != r.ndims || c->value_eq.size() != r.step_eq.size() || c->lower || c->upper)
        return nullptr;
    for (size_t e = 0; e < r.step_eq.size(); ++e)
        if (!reads_element(r.step_eq[e], *c, c->value_eq[e])) return nullptr;
    return c;
}

void array_layout_checks(codegen& cg, const symbol& r, const symbol& c, std::vector<int>& fails) {
    for (int d = 0; d < r.ndims; ++d) compare_pair(cg, fields::extent_count(r, d), fields::extent_count(c, d), fails);
    // The reservoir's range records begin with its initial-value equations.
    const int first = int(r.value_eq.size());
    for (int e = 0; e < int(c.value_eq.size()); ++e)
        for (int d = 0; d < r.ndims; ++d)
            compare_pair(cg, fields::dim_first(r, first + e, d), fields::dim_first(c, e, d), fails);
}

void array_flows_code(codegen& cg, const symbol& r, const flow_copies& copied) {
    const loop_dest dest = loop_dest::from(rbx);
    const symbol* c = copied.stored(r) ? array_flow_converter(r) : nullptr;
    if (!c) return element_loop_code(cg, r, dest, true, loop_mode::evaluate);
    cg.flush();
    std::vector<int> fails;
    array_layout_checks(cg, r, *c, fails);
    const int done = cg.emit_jump(insn::jmp(false));
    for (int f : fails) cg.patch(f);
    element_loop_code(cg, r, dest, true, loop_mode::evaluate);
    cg.flush();
    cg.patch(done);
}

// The converter's loops with r14 the distance from each element of c's
// target to r's entry of the flow vector, where the layouts match; else 0,
// so that the second store writes the element onto itself.
void array_definition_with_flows(codegen& cg, const symbol& c, const symbol& r, target t, loop_mode mode) {
    cg.push_reg(r14);
    const register_claims::holder before = cg.claims.take_over(r14, register_claims::flow_distance);
    std::vector<int> fails;
    array_layout_checks(cg, r, c, fails);
    cg.emit(insn::of(x86::op::MOV_R_RM, r10).mem(rbp, fields::array_state(r)));  // mov r10d, [state]
    cg.emit(insn::of(x86::op::ADD_R_RM, r14).wide().rm(r10));                    // add r14, r10
    cg.emit(insn::of(x86::op::SUB_R_RM, r14).wide().mem(rbp, array_field(c, t)));  // sub r14, [target]
    const int done = cg.emit_jump(insn::jmp(false));
    for (int f : fails) cg.patch(f);
    cg.emit(insn::of(x86::op::MOV_R_IMM, r14).imm32(0));  // mov r14d, 0
    cg.patch(done);
    element_loop_code(cg, c, loop_dest::pointer(array_field(c, t)).with_flow(r14), false, mode);
    cg.claims.give_back(r14, register_claims::flow_distance, before);
    cg.pop_reg(r14);
}
