#pragma once
#include "engine/enode.h"

// INIT(x): x as it was at run start, for the whole run. It does not make
// its equation vary.
class fnode_init : public fpanode {
public:
    fnode_init(int start, int end, enode_list args);
    int deps(symbol_list&) override { return 0; }
};

// Stores x as the node's value.
void init_store(void* block, double x);
