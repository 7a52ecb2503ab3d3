#include "model/stock_definition.h"

#include "engine/enode.h"
#include "engine/xerr.h"

// The stock builtins are refused by the parser for now, so no expression is
// one of their nodes yet.

stock_kind stock_call(const enode*) { return stock_kind::none; }

stock_kind defined_stock(const enode*) { return stock_kind::none; }

stock_parts split_stock(std::unique_ptr<enode>) { throw xerr("internal error: no stock builtins"); }

std::unique_ptr<enode> queue_definition(std::unique_ptr<enode>) { throw xerr("internal error: no stock builtins"); }

const char* stock_word(stock_kind k) {
    switch (k) {
    case stock_kind::conveyor: return " conveyor";
    case stock_kind::oven: return "n oven";
    case stock_kind::queue: return " queue";
    default: return "";
    }
}
