#pragma once
#include "engine/builtin.h"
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

class builtin_init : public builtin {
public:
    using builtin::builtin;
    enode* create(enode_list& args, int start, int end) override;
};
