// How the model sees the stock builtins when it adds their definitions:
// which stock a call is, and a conveyor or oven call taken apart. Declared
// with the model (model/stock_definition.h), defined here beside the stocks.
#include "model/stock_definition.h"

#include <typeinfo>

#include "builtins/stocks/conveyor.h"
#include "builtins/stocks/oven.h"
#include "builtins/stocks/queue.h"
#include "engine/enode.h"
#include "engine/xerr.h"

// The stock nodes are final classes, so a node is one exactly when its type
// is: three type comparisons instead of three casts, each of which walks the
// node's whole class tree for every converter a model defines.
stock_kind stock_call(const enode* expr) {
    if (!expr) return stock_kind::none;
    const std::type_info& type = typeid(*expr);
    if (type == typeid(fnode_conveyor)) return stock_kind::conveyor;
    if (type == typeid(fnode_oven)) return stock_kind::oven;
    if (type == typeid(fnode_queue)) return stock_kind::queue;
    return stock_kind::none;
}

stock_kind defined_stock(const enode* value_expr) {
    if (!value_expr) return stock_kind::none;
    const std::type_info& type = typeid(*value_expr);
    if (type == typeid(fnode_conveyor_init)) return stock_kind::conveyor;
    if (type == typeid(fnode_oven_init)) return stock_kind::oven;
    if (type == typeid(fnode_queue_expr)) return stock_kind::queue;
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
