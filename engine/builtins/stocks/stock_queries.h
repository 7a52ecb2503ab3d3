#pragma once
#include "engine/builtin.h"
#include "engine/enode.h"

// MAXINFLOW(x), OUTFLOW(x) (x a conveyor or an oven) and OSTATE(x) (x an
// oven): the stock's state for the element x names, read at the current
// TIME. Update arguments: the stock reference and TIME.
class fnode_maxinflow : public fpbnode {
public:
    fnode_maxinflow(int start, int end, enode_list args);
    stock_fn_t stock_function(fpanode* stock_node, enode* arg) override;
};

class fnode_outflow : public fpbnode {
public:
    fnode_outflow(int start, int end, enode_list args);
    stock_fn_t stock_function(fpanode* stock_node, enode* arg) override;
};

class fnode_ostate : public fpbnode {
public:
    fnode_ostate(int start, int end, enode_list args);
    stock_fn_t stock_function(fpanode* stock_node, enode* arg) override;
};

// QPOP(q, n, m) and, with `partial`, QPOPS(q, n, m): what is popped from the
// queue q's element. Update arguments: the three call arguments.
class fnode_qpop : public fpbnode {
public:
    fnode_qpop(int start, int end, enode_list args, bool partial);
    stock_fn_t stock_function(fpanode* stock_node, enode* arg) override;

    bool partial;
};

class builtin_qpop : public builtin {
public:
    // QPOP and QPOPS take three arguments.
    builtin_qpop(const std::string& name, bool partial_) : builtin(name, 3, 3), partial(partial_) {}
    enode* create(enode_list& args, int start, int end) override;

    bool partial;
};
