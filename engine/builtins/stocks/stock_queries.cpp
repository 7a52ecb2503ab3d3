/*
 * Builds the nodes that query a stock and picks the function each one calls by the kind of stock
 * it is applied to. The constructors pass null for the node's own functions; stock_function
 * supplies the one to call, from a row with an entry per stock kind. MAXINFLOW, OUTFLOW and OSTATE
 * append TIME to their arguments, while the pop queries pass their three arguments unchanged.
 */
#include "builtins/stocks/stock_queries.h"

#include "builtins/stocks/conveyor.h"
#include "builtins/stocks/oven.h"
#include "builtins/stocks/queue.h"
#include "builtins/time/time_functions.h"
#include "model/stock_definition.h"

namespace {

// The stock reference, then TIME.
enode_list with_time(enode_list args) {
    args.push_back(hidden_time());
    return args;
}

// The stock function of a query for each kind of stock; null where the
// query does not apply, which refuses the argument with `message`.
struct query_functions {
    fpbnode::stock_fn_t conveyor;
    fpbnode::stock_fn_t oven;
    fpbnode::stock_fn_t queue;
    const char* message;
};

// The kind comes from the type of the node that defines the stock. A kind without an entry and a
// node that is no stock both leave fn null and end in the same error on the argument: OSTATE of a
// conveyor reports "argument must be an oven".
fpbnode::stock_fn_t choose(const query_functions& q, fpanode* stock_node, enode* arg) {
    fpbnode::stock_fn_t fn = nullptr;
    switch (defined_stock(stock_node)) {
    case stock_kind::conveyor: fn = q.conveyor; break;
    case stock_kind::oven: fn = q.oven; break;
    case stock_kind::queue: fn = q.queue; break;
    case stock_kind::none: break;
    }
    if (!fn) arg->error(q.message);
    return fn;
}

const char* const not_conveyor_or_oven = "argument must be a conveyor or an oven";

}  // namespace

// The 2 makes both the stock reference and the appended TIME update arguments.
fnode_maxinflow::fnode_maxinflow(int start, int end, enode_list args)
    : fpbnode(start, end, with_time(std::move(args)), 2, sizeof(double), nullptr, nullptr, nullptr) {}

fpbnode::stock_fn_t fnode_maxinflow::stock_function(fpanode* stock_node, enode* arg) {
    return choose({&conveyor_maxinflow, &oven_maxinflow, nullptr, not_conveyor_or_oven}, stock_node, arg);
}

fnode_outflow::fnode_outflow(int start, int end, enode_list args)
    : fpbnode(start, end, with_time(std::move(args)), 2, sizeof(double), nullptr, nullptr, nullptr) {}

fpbnode::stock_fn_t fnode_outflow::stock_function(fpanode* stock_node, enode* arg) {
    return choose({&conveyor_outflow, &oven_outflow, nullptr, not_conveyor_or_oven}, stock_node, arg);
}

fnode_ostate::fnode_ostate(int start, int end, enode_list args)
    : fpbnode(start, end, with_time(std::move(args)), 2, sizeof(double), nullptr, nullptr, nullptr) {}

fpbnode::stock_fn_t fnode_ostate::stock_function(fpanode* stock_node, enode* arg) {
    return choose({nullptr, &oven_state_value, nullptr, "argument must be an oven"}, stock_node, arg);
}

fnode_qpop::fnode_qpop(int start, int end, enode_list args, bool partial_)
    : fpbnode(start, end, std::move(args), 3, sizeof(double), nullptr, nullptr, nullptr), partial(partial_) {}

fpbnode::stock_fn_t fnode_qpop::stock_function(fpanode* stock_node, enode* arg) {
    // Both pops share one signature, so the flag only decides which pointer fills the queue entry.
    const fpbnode::stock_fn_t pop = partial ? &queue_pop_partial : &queue_pop;
    return choose({nullptr, nullptr, pop, "argument must be a queue"}, stock_node, arg);
}

enode* builtin_qpop::create(enode_list& args, int start, int end) {
    // The list is moved into the node, so the caller must not use args afterwards.
    return new fnode_qpop(start, end, std::move(args), partial);
}
