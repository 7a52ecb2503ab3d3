/*
 * Shared helpers of the stock nodes: they hand a child node to a new owner and build argument
 * lists.
 */
#include "builtins/stocks/stock_pair.h"

#include <limits>

#include "engine/model.h"

std::unique_ptr<enode> take_node(enode_link& link) { return std::unique_ptr<enode>(link.release()); }

enode_link hidden_dt() { return enode_link(new isnode(-1, -1, int(model::SS_DT))); }

enode_list capacity_arguments(enode_link capacity) {
    enode_list args;
    if (capacity.get())
        args.push_back(std::move(capacity));
    else
        args.emplace_back(new cnode(-1, -1, std::numeric_limits<double>::infinity()));
    // DT always goes second, whether the capacity was given or filled in.
    args.push_back(hidden_dt());
    return args;
}
