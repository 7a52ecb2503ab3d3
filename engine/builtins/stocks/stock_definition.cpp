// How the model sees the stock builtins when it adds their definitions:
// which stock a call is, and a conveyor or oven call taken apart. Declared
// with the model (model/stock_definition.h), defined here beside the stocks.
#include "model/stock_definition.h"

#include "builtins/stocks/conveyor.h"
#include "builtins/stocks/oven.h"
#include "builtins/stocks/queue.h"
#include "engine/enode.h"
#include "engine/xerr.h"

stock_kind stock_call(const enode* expr) {
    if (dynamic_cast<const fnode_conveyor*>(expr)) return stock_kind::conveyor;
    if (dynamic_cast<const fnode_oven*>(expr)) return stock_kind::oven;
    if (dynamic_cast<const fnode_queue*>(expr)) return stock_kind::queue;
    return stock_kind::none;
}

stock_kind defined_stock(const enode* value_expr) {
    if (dynamic_cast<const fnode_conveyor_init*>(value_expr)) return stock_kind::conveyor;
    if (dynamic_cast<const fnode_oven_init*>(value_expr)) return stock_kind::oven;
    if (dynamic_cast<const fnode_queue_expr*>(value_expr)) return stock_kind::queue;
    return stock_kind::none;
}

stock_parts split_stock(std::unique_ptr<enode> call) {
    fnode_stock_pair* pair = dynamic_cast<fnode_stock_pair*>(call.get());
    stock_parts parts;
    if (pair) {
        parts.init = take_node(pair->init);
        parts.flow = take_node(pair->flow);
    }
    if (!parts.init || !parts.flow) throw xerr("internal error: not a conveyor or oven");
    return parts;
}

std::unique_ptr<enode> queue_definition(std::unique_ptr<enode> call) {
    fnode_queue* queue = dynamic_cast<fnode_queue*>(call.get());
    std::unique_ptr<enode> expr = queue ? take_node(queue->expr) : nullptr;
    if (!expr) throw xerr("internal error: not a queue");
    return expr;
}

const char* stock_word(stock_kind k) {
    switch (k) {
    case stock_kind::conveyor: return " conveyor";
    case stock_kind::oven: return "n oven";
    case stock_kind::queue: return " queue";
    default: return "";
    }
}
