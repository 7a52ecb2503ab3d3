// Compiled GRAPH tables and dataset references: calls of the node's own
// interpolator through small trampolines (node, x) and (node, x, y).
#include "x86/codegen.h"
#include "lookup/dnode.h"
#include "lookup/gnode.h"

namespace {

double graph_at(gnode* n, double x) { return n->interp(x); }
double vector_at(dnode* n, double x) { return n->interp(x); }
double matrix_at(d2node* n, double x, double y) { return n->interp(x, y); }

// The call, once the coordinates are pushed: the node is the first argument.
void lookup(codegen& cg, const void* node, const void* trampoline, int coordinates) {
    cg.push_imm(reinterpret_cast<int64_t>(node));
    cg.call_value(trampoline, coordinates == 1 ? "pd" : "pdd", 8 + 8 * coordinates);
}

}  // namespace

void gnode::gencode(codegen& cg) {
    arg->gencode(cg);
    cg.push_call_arg();
    lookup(cg, this, code_address(&graph_at), 1);
}

void dnode::gencode(codegen& cg) {
    arg->gencode(cg);
    cg.push_call_arg();
    lookup(cg, this, code_address(&vector_at), 1);
}

// The second coordinate first, as the interpreter evaluates them.
void d2node::gencode(codegen& cg) {
    second->gencode(cg);
    cg.push_call_arg();
    first->gencode(cg);
    cg.push_call_arg();
    lookup(cg, this, code_address(&matrix_at), 2);
}
