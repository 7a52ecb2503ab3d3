#pragma once
#include <memory>

#include "engine/enode.h"

// The call of a stock that is a reservoir (conveyor, oven): it carries the
// stock's initial-value node and its flow node, which share one state block
// per element. Adding the statement to the model takes both over; until
// then the call owns them.
class fnode_stock_pair : public fnode_placeholder {
public:
    fnode_stock_pair(int start, int end, fpanode* init_node, fpanode* flow_node)
        : fnode_placeholder(start, end), init(init_node), flow(flow_node) {}

    enode_link init;
    enode_link flow;
};

// The node a link owns, handed over to the caller; null when the link owns
// nothing (already taken).
std::unique_ptr<enode> take_node(enode_link& link);

// A reference without text to the system symbol DT, by index (TIME has
// hidden_time()).
enode_link hidden_dt();

// The init arguments of a reservoir stock: the capacity, or +infinity when
// the call omits it (a null link), and DT.
enode_list capacity_arguments(enode_link capacity);
