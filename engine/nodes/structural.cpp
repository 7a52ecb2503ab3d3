#include "engine/enode.h"

// The function-like bases visit their arguments in a fixed order. deps()
// visits the second and third arguments before the first; the order of the
// derivative list, built from the flows' dependency lists, rests on it.

void f1node::resolve(model* m, symbol_list* deps, stateful_list* stateful, symbol* defined) {
    arg->resolve(m, deps, stateful, defined);
}

int f1node::deps(symbol_list& out) { return arg->deps(out); }

void f1node::symrefs(inode_list& out) { arg->symrefs(out); }

void f2node::resolve(model* m, symbol_list* deps, stateful_list* stateful, symbol* defined) {
    first->resolve(m, deps, stateful, defined);
    second->resolve(m, deps, stateful, defined);
}

int f2node::deps(symbol_list& out) {
    const int b = second->deps(out);
    return first->deps(out) | b;
}

void f2node::symrefs(inode_list& out) {
    first->symrefs(out);
    second->symrefs(out);
}

void f3node::resolve(model* m, symbol_list* deps, stateful_list* stateful, symbol* defined) {
    first->resolve(m, deps, stateful, defined);
    second->resolve(m, deps, stateful, defined);
    third->resolve(m, deps, stateful, defined);
}

int f3node::deps(symbol_list& out) {
    const int b = second->deps(out);
    const int c = third->deps(out);
    return first->deps(out) | b | c;
}

void f3node::symrefs(inode_list& out) {
    first->symrefs(out);
    second->symrefs(out);
    third->symrefs(out);
}

void fvnode::resolve(model* m, symbol_list* deps, stateful_list* stateful, symbol* defined) {
    for (enode_link& a : args) a->resolve(m, deps, stateful, defined);
}

int fvnode::deps(symbol_list& out) {
    int r = 0;
    for (enode_link& a : args) r |= a->deps(out);
    return r;
}

void fvnode::symrefs(inode_list& out) {
    for (enode_link& a : args) a->symrefs(out);
}
