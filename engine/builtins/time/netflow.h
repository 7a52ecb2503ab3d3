#pragma once
#include "engine/enode.h"

// NETFLOW(r): the change of the reservoir r over the step being evaluated
// (0 at run start).
class fnode_netflow : public f1node {
public:
    fnode_netflow(int start, int end, enode_link r) : f1node(start, end, std::move(r)) {}
    void resolve(model* m, symbol_list* deps, stateful_list* stateful, symbol* defined) override;
    double eval() override;
    void gencode(codegen& cg) override;

    symbol* reservoir = nullptr;
    const enode_list* indexes = nullptr;  // r's index expressions when r is an array
};
