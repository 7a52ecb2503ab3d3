#pragma once
// Renders a parsed expression tree as fully parenthesised text, so that tests
// can state the shape the parser built: (a+b), (-x), (NOT x), (IF c THEN a
// ELSE b), x[1,2], x[*], loop indexes as <i> <j> <k>, numbers with %g, any
// other node (builtin calls, lookups) as "?".
#include <cstdio>
#include <string>

#include "engine/enode.h"
#include "nodes/operators.h"

inline std::string tree_text(const enode* n);

namespace tree_text_detail {

template <class T>
bool binary(const enode* n, const char* op, std::string& out) {
    const T* b = dynamic_cast<const T*>(n);
    if (!b) return false;
    out = "(" + tree_text(b->first.get()) + op + tree_text(b->second.get()) + ")";
    return true;
}

inline std::string list(const enode_list& items) {
    std::string s;
    for (const enode_link& l : items) s += (s.empty() ? "" : ",") + tree_text(l.get());
    return s;
}

}  // namespace tree_text_detail

inline std::string tree_text(const enode* n) {
    using namespace tree_text_detail;
    if (!n) return "null";
    std::string s;
    if (const cnode* c = dynamic_cast<const cnode*>(n)) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", c->value);
        return buf;
    }
    if (const fnode_index* x = dynamic_cast<const fnode_index*>(n)) return std::string("<") + "ijk"[x->dimension] + ">";
    if (const ixnode* x = dynamic_cast<const ixnode*>(n)) return x->name() + "[" + list(x->indexes) + "]";
    if (const ivnode* x = dynamic_cast<const ivnode*>(n)) return x->name() + "[*]";
    if (const isnode* x = dynamic_cast<const isnode*>(n)) return x->name();
    if (const fnode_neg* x = dynamic_cast<const fnode_neg*>(n)) return "(-" + tree_text(x->arg.get()) + ")";
    if (const fnode_not* x = dynamic_cast<const fnode_not*>(n)) return "(NOT " + tree_text(x->arg.get()) + ")";
    if (const fnode_cond* x = dynamic_cast<const fnode_cond*>(n))
        return "(IF " + tree_text(x->first.get()) + " THEN " + tree_text(x->second.get()) + " ELSE " +
               tree_text(x->third.get()) + ")";
    if (binary<fnode_add>(n, "+", s) || binary<fnode_sub>(n, "-", s) || binary<fnode_mul>(n, "*", s) ||
        binary<fnode_div>(n, "/", s) || binary<fnode_pow>(n, "^", s) || binary<fnode_lt>(n, "<", s) ||
        binary<fnode_lteq>(n, "<=", s) || binary<fnode_gt>(n, ">", s) || binary<fnode_gteq>(n, ">=", s) ||
        binary<fnode_eq>(n, "=", s) || binary<fnode_neq>(n, "<>", s) || binary<fnode_and>(n, " AND ", s) ||
        binary<fnode_or>(n, " OR ", s))
        return s;
    return "?";
}
