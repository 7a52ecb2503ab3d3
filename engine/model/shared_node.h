#pragma once
#include <memory>
#include <vector>

#include "engine/enode.h"
#include "engine/index_range.h"

// A second place in the model for a node that another tree owns: it answers
// every operation as the node itself does and deletes nothing. Prime
// notation and the stock definitions use it where one written index
// expression serves two equations.
class fnode_shared : public enode {
public:
    explicit fnode_shared(enode* target);
    void resolve(model* m, symbol_list* deps, stateful_list* stateful, symbol* defined) override;
    int deps(symbol_list& out) override;
    void symrefs(inode_list& out) override;
    double eval() override;
    void gencode(codegen& cg) override;
    bool gencode_index(codegen& cg, intop& out) override;

    enode* target;
};

// A shared second reference to `target`, or null for null.
std::unique_ptr<enode> share_node(enode* target);

// Index ranges that share the expressions of `ranges`.
std::vector<index_range> share_ranges(const std::vector<index_range>& ranges);
