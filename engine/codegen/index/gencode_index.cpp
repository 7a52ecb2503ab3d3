// Integer code of the nodes that index expressions are made of: constants,
// the loop indexes, negation, sum, difference and product. Every other node
// keeps the default (no integer code), so its index is computed in floating
// point and converted.
#include <utility>

#include "x86/codegen.h"
#include "codegen/index/element_proof.h"
#include "codegen/index/int_code.h"
#include "codegen/routines/fields.h"
#include "engine/enode.h"
#include "engine/numerics.h"
#include "nodes/operators.h"

namespace {

using int_code::op_kind;

bool binary(codegen& cg, f2node& n, op_kind kind, intop& out) {
    intop a, b;
    if (!n.first->gencode_index(cg, a) || !n.second->gencode_index(cg, b)) return false;
    if (a.is_const && b.is_const) {
        int32_t v;
        if (!int_code::fold(kind, a.value, b.value, v)) return false;
        out = intop::constant(v);
        return true;
    }
    // The first operand must end in a register.
    const bool exchange = !b.is_const && (a.is_const || (a.in_data() && b.in_reg()));
    if (exchange) std::swap(a, b);
    if (!int_code::load(cg, a)) return false;
    if (exchange && kind == int_code::SUB) {
        // second - first computed as -second + first.
        int_code::negate(cg, a.reg());
        kind = int_code::ADD;
    }
    int_code::combine(cg, kind, a.reg(), b);
    out = a;
    return true;
}

}  // namespace

bool cnode::gencode_index(codegen&, intop& out) {
    // Only an integral value is an integer index (1.5 is not).
    const int v = round_int(value);
    if (double(v) != value) return false;
    out = intop::constant(v);
    return true;
}

bool fnode_index::gencode_index(codegen& cg, intop& out) {
    if (!mdl) error("index not resolved");
    index_to_header(cg, dimension);
    out = intop::data(fields::index(dimension));
    return true;
}

bool fnode_neg::gencode_index(codegen& cg, intop& out) {
    intop a;
    if (!arg->gencode_index(cg, a)) return false;
    if (a.is_const) {
        int32_t v;
        if (!int_code::fold(int_code::SUB, 0, a.value, v)) return false;
        out = intop::constant(v);
        return true;
    }
    if (!int_code::load(cg, a)) return false;
    int_code::negate(cg, a.reg());
    out = a;
    return true;
}

bool fnode_add::gencode_index(codegen& cg, intop& out) { return binary(cg, *this, int_code::ADD, out); }
bool fnode_sub::gencode_index(codegen& cg, intop& out) { return binary(cg, *this, int_code::SUB, out); }
bool fnode_mul::gencode_index(codegen& cg, intop& out) { return binary(cg, *this, int_code::MUL, out); }
