/*
 * Works out what a node type is when node_kinds::of meets a type_info address it has not recorded.
 * The type is compared with the table's rows, and the answer is recorded under that address, so
 * later questions about it need only pointer comparisons.
 */
#include "run/node_kinds.h"

#include "engine/symbol.h"
#include "model/shared_node.h"
#include "nodes/operators.h"

namespace interp {

namespace {

struct typed_kind {
    const std::type_info& type;
    node_type what;
};

// Matching is by exact type: a class derived from a listed one does not match and stays other.
// Outside the binary rows, code::end just fills the field.
const typed_kind kinds[] = {
    {typeid(fnode_shared), {node_kind::shared, code::end}},
    {typeid(cnode), {node_kind::constant, code::end}},
    {typeid(isnode), {node_kind::scalar, code::end}},
    {typeid(ixnode), {node_kind::element, code::end}},
    {typeid(fnode_index), {node_kind::index, code::end}},
    {typeid(fnode_neg), {node_kind::neg, code::end}},
    {typeid(fnode_not), {node_kind::not_, code::end}},
    // The binary operators the list computes itself.
    {typeid(fnode_add), {node_kind::binary, code::add_mm}},
    {typeid(fnode_sub), {node_kind::binary, code::sub_mm}},
    {typeid(fnode_mul), {node_kind::binary, code::mul_mm}},
    {typeid(fnode_div), {node_kind::binary, code::div_mm}},
    {typeid(fnode_pow), {node_kind::binary, code::pow_mm}},
    {typeid(fnode_lt), {node_kind::binary, code::lt_mm}},
    {typeid(fnode_lteq), {node_kind::binary, code::lteq_mm}},
    {typeid(fnode_gt), {node_kind::binary, code::gt_mm}},
    {typeid(fnode_gteq), {node_kind::binary, code::gteq_mm}},
    {typeid(fnode_eq), {node_kind::binary, code::eq_mm}},
    {typeid(fnode_neq), {node_kind::binary, code::neq_mm}},
};

}  // namespace

node_type node_kinds::classify(const std::type_info& t) {
    node_type what{node_kind::other, code::end};
    for (const typed_kind& k : kinds)
        if (t == k.type) {
            what = k.what;
            break;
        }
    // Types missing from the table are recorded too, as other, so they are not searched for again.
    // The pointer stays valid because type_info objects live until the program ends.
    seen.push_back(known{&t, what});
    return what;
}

}  // namespace interp
