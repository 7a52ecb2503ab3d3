// The base of every expression node: owned links, errors at the node's text,
// the defaults of code generation (the nodes' own code is in engine/codegen/),
// and the small node kinds that need nothing else: the loop index and the
// placeholder of a stock definition.
#include "engine/enode.h"

#include <new>

#include "base/node_arena.h"
#include "engine/model.h"
#include "engine/xerr.h"
#include "nodes/no_codegen.h"

void* enode::operator new(size_t size) { return node_arena::take(size); }

void enode::operator delete(void* p, size_t size) noexcept { node_arena::give(p, size); }

enode_link& enode_link::operator=(enode_link&& o) noexcept {
    if (this != &o) {
        if (owns()) delete get();
        bits = o.bits;
        o.bits &= ~OWNS;
    }
    return *this;
}

enode_link::~enode_link() {
    if (owns()) delete get();
}

enode::~enode() {}

symbol* enode::resolve_array(model*, symbol_list*) {
    error("array expression required");
    return nullptr;  // error() does not return
}

fnode_cond* enode::is_cond() { return nullptr; }

void enode::error(const std::string& msg) const {
    if (start >= 0) throw xerr_parse(msg, start, length);
    throw xerr(msg);
}

// Defaults of the nodes' code generation; the nodes' own code is in
// engine/codegen/nodes/ and engine/codegen/index/. A node without code of its
// own refuses to compile, and its index code falls back to floating point.

void enode::gencode(codegen&) { throw xerr_no_codegen(); }
bool enode::gencode_index(codegen&, intop&) { return false; }

void fnode_index::resolve(model* m, symbol_list*, stateful_list*, symbol*) {
    if (!m) error("internal error: index not in scope");
    mdl = m;
}

double fnode_index::eval() {
    if (!mdl) error("index not resolved");
    return double(mdl->header()->index[dimension]);
}

// The model takes a stock definition apart before anything is resolved; a
// placeholder still in a tree stands where no stock may be defined.
void fnode_placeholder::resolve(model*, symbol_list*, stateful_list*, symbol*) {
    error("builtin cannot be used in this context");
}
