#pragma once
#include <memory>

class enode;

// The stocks (conveyor, oven, queue) as the model sees them when it adds
// their definitions, and as the stock queries see the node that defines one.
enum class stock_kind { none, conveyor, oven, queue };

// The stock builtin call that a converter statement's expression is.
stock_kind stock_call(const enode* expr);

// The stock that a symbol's stored definition (its first value equation's
// expression) makes it.
stock_kind defined_stock(const enode* value_expr);

// A conveyor or oven call taken apart into its initial-value node and its
// flow node.
struct stock_parts {
    std::unique_ptr<enode> init;
    std::unique_ptr<enode> flow;
};
stock_parts split_stock(std::unique_ptr<enode> call);

// A queue call's expression node, which becomes the definition.
std::unique_ptr<enode> queue_definition(std::unique_ptr<enode> call);

// " conveyor", "n oven" or " queue": completes "as a".
const char* stock_word(stock_kind k);
