/*
 * Passes each call on to a raw pointer into another tree, so binding through either place acts on
 * the same node, and that tree must outlive the reference.
 */
#include "model/shared_node.h"

#include "engine/index_range.h"

// Reads the target's source span, so the target must not be null; share_node() tests for that
// first.
fnode_shared::fnode_shared(enode* t) : enode(t->start, t->start + t->length), target(t) {}

void fnode_shared::resolve(model* m, symbol_list* deps, stateful_list* stateful, symbol* defined) {
    target->resolve(m, deps, stateful, defined);
}

int fnode_shared::deps(symbol_list& out) { return target->deps(out); }

void fnode_shared::symrefs(inode_list& out) { target->symrefs(out); }

double fnode_shared::eval() { return target->eval(); }

void fnode_shared::gencode(codegen& cg) { target->gencode(cg); }

bool fnode_shared::gencode_index(codegen& cg, intop& out) { return target->gencode_index(cg, out); }

std::unique_ptr<enode> share_node(enode* target) {
    return std::unique_ptr<enode>(target ? new fnode_shared(target) : nullptr);
}

std::vector<index_range> share_ranges(const std::vector<index_range>& ranges) {
    std::vector<index_range> out(ranges.size());
    for (size_t d = 0; d < ranges.size(); ++d) {
        out[d].lower = share_node(ranges[d].lower.get());
        // A single index has no upper expression, and its null stays null in the copy.
        out[d].upper = share_node(ranges[d].upper.get());
    }
    return out;
}
