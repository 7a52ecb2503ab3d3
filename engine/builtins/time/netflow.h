#pragma once
// NETFLOW: the node and the value it reads from the step being evaluated.
#include "engine/enode.h"

class model;
class symbol;

// NETFLOW of a reservoir: the change of the reservoir (of the element that
// `indexes` select, for an array) over the step now being evaluated, that
// is the header's step times the reservoir's entry in the header's flow
// vector; 0 at initialisation, when there is no flow vector. An element
// outside the array gives NaN.
double netflow(model& m, const symbol& reservoir, const enode_list* indexes);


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
